// The main() of every GUI test program: one QApplication for the whole run,
// on the platform, display and desktop settings the tests choose (offscreen,
// fixed DPI) whatever the session that started them exported, then the
// tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Given(int argc, char** argv, const std::string& start) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], start.c_str(), start.size()) == 0) return true;
  }
  return false;
}

// Whether the name matches one pattern of a test filter: * stands for any
// run of characters, ? for one.
bool Matches(const char* pattern, const char* name) {
  switch (*pattern) {
    case '\0': return *name == '\0';
    case '*': return Matches(pattern + 1, name) || (*name != '\0' && Matches(pattern, name + 1));
    case '?': return *name != '\0' && Matches(pattern + 1, name + 1);
    default: return *pattern == *name && Matches(pattern + 1, name + 1);
  }
}

bool MatchesOneOf(const std::string& patterns, const std::string& name) {
  for (std::size_t start = 0;;) {
    const std::size_t end = patterns.find(':', start);
    if (Matches(patterns.substr(start, end - start).c_str(), name.c_str())) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// Whether Google Test's filter takes the test: the patterns before a '-'
// (all, when there are none) and none of those after it.
bool Takes(const std::string& filter, const std::string& name) {
  const std::size_t minus = filter.find('-');
  const std::string positive = filter.substr(0, minus);
  return MatchesOneOf(positive.empty() ? "*" : positive, name) &&
         (minus == std::string::npos || !MatchesOneOf(filter.substr(minus + 1), name));
}

// The run's tests named OnXGnome* (those that run under GNOME's theme), and
// whether it takes others too.
struct GnomeTests {
  std::string names;  // a filter that names each
  bool others = false;
};

GnomeTests GnomeTestsOfTheRun(const std::string& filter) {
  GnomeTests found;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
      if (!Takes(filter, name)) continue;
      if (!name.starts_with("OnXGnome")) {
        found.others = true;
      } else {
        found.names += (found.names.empty() ? "" : ":") + name;
      }
    }
  }
  return found;
}

// The exit code that CTest reads as a skip (SKIP_RETURN_CODE of the X tests).
constexpr int kSkipped = 77;

// Runs this program again, with the arguments it was given but the filter,
// on the tests the filter names, its report (`output`, when there is one)
// written apart; how it ended, as waitpid tells it (-1: it did not run).
int RunAgain(const std::vector<std::string>& given, const std::string& filter, const std::string& output) {
  std::vector<std::string> args;
  for (const std::string& arg : given) {
    if (!arg.starts_with("--gtest_filter=")) args.push_back(arg);
  }
  args.push_back("--gtest_filter=" + filter);
  // The last one given counts, and over GTEST_OUTPUT as well.
  if (!output.empty()) args.push_back("--gtest_output=" + output);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return status;
}

// The report of the tests run again, beside this run's own (Google Test's
// "format:path", a path that ends in '/' a folder, none the file
// test_detail), its name marked with "-OnXGnome" before the extension:
// both runs would write the same file. Empty when the run writes none.
std::string GnomeReport(const std::string& output, const std::string& program) {
  if (output.empty()) return {};
  const std::size_t colon = output.find(':');
  const std::string format = output.substr(0, colon);
  std::string path = colon == std::string::npos ? "" : output.substr(colon + 1);
  if (path.empty() || path.ends_with('/'))
    path += (path.empty() ? std::string("test_detail") : program.substr(program.rfind('/') + 1)) + "." + format;
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  path.insert(dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot, "-OnXGnome");
  return format + ":" + path;
}

// Why a run of this program failed, for the log, from its end as
// RunAgain tells it; empty when it passed or skipped.
std::string WhyFailed(int status) {
  if (status < 0) return "could not be run";
  if (WIFSIGNALED(status))
    return "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) + ")";
  const int code = WEXITSTATUS(status);
  return code == 0 || code == kSkipped ? "" : "exited with code " + std::to_string(code);
}

// A test that only the check of this main asks for, through
// TESMIRO_TEST_GNOME_RUN_FAULT: run under GNOME's theme, it fails ("fail"),
// or its program is killed ("kill"). Unasked, there is no such test.
class AskedFault : public ::testing::Test {
 public:
  explicit AskedFault(bool killed) : killed_(killed) {}
  void TestBody() override {
    if (killed_) ::raise(SIGKILL);
    ADD_FAILURE() << "failed as TESMIRO_TEST_GNOME_RUN_FAULT asked";
  }

 private:
  bool killed_;
};

void RegisterAskedFault() {
  const char* fault = std::getenv("TESMIRO_TEST_GNOME_RUN_FAULT");
  if (!fault) return;
  const bool killed = std::strcmp(fault, "kill") == 0;
  ::testing::RegisterTest("OnXGnomeAskedFault", killed ? "KillsItsProgram" : "Fails", nullptr, nullptr, __FILE__,
                          __LINE__, [killed] { return new AskedFault(killed); });
}

// Adds the pattern to those the filter leaves out.
void LeaveOut(const char* pattern) {
  const std::string filter = GTEST_FLAG_GET(filter);
  GTEST_FLAG_SET(filter, filter + (filter.find('-') == std::string::npos ? "-" : ":") + pattern);
}

// Whether the X server numbered `number` takes a client before `deadline`:
// the opening of a connection, without authorisation, and the first byte of
// its answer (1, success). A client library would wait for good on a server
// that took the connection and hangs.
bool Answers(const std::string& number, const QDeadlineTimer& deadline) {
  const std::string path = "/tmp/.X11-unix/X" + number;
  const char opening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // version 11.0, low byte first
  // Its socket in the abstract namespace first, as the X libraries look; not
  // every server makes the one in /tmp.
  for (const bool abstract : {true, false}) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    pollfd answer{fd, POLLIN, 0};
    char status = 0;
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                    ::send(fd, opening, sizeof opening, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof opening) &&
                    ::poll(&answer, 1, static_cast<int>(deadline.remainingTime())) == 1 &&
                    ::read(fd, &status, 1) == 1 && status == 1;
    ::close(fd);
    if (ok) return true;
  }
  return false;
}

// An X server for this program alone (Xvfb), for the tests that need one:
// on a server shared with other test programs, or with the user's desktop,
// their windows take the keyboard and the focus, and their web players
// crowd it until it turns a client away. It ends when this object does,
// after the application's connection to it has closed; if the program
// dies, the system ends it.
class OwnDisplay {
 public:
  OwnDisplay() = default;
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;
  ~OwnDisplay() { stop(); }

  // Starts it and names it in DISPLAY; says why not when it cannot.
  bool start() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return unavailable("there is no Xvfb");
    int number[2];
    if (::pipe(number) != 0) return unavailable("no pipe for Xvfb");
    const std::string program = xvfb.toStdString();
    const pid_t self = ::getpid();
    server_ = ::fork();
    if (server_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != self) ::_exit(1);  // the test program ended meanwhile
      ::dup2(number[1], 3);
      if (number[0] != 3) ::close(number[0]);
      // Its warnings about keyboard maps are nobody's business here.
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 2);
      // Without -noreset it would start afresh as the check below leaves it,
      // and turn away whoever connected meanwhile. Without -r a key that a
      // busy machine keeps down between its press and its release repeats.
      ::execl(program.c_str(), "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              "-noreset", "-r", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(number[1]);
    if (server_ < 0) {
      server_ = 0;
      ::close(number[0]);
      return unavailable("Xvfb could not be started");
    }
    // The server picks a free number itself and writes it once it listens.
    QDeadlineTimer deadline(kStartMs);
    std::string display;
    bool written = false;
    pollfd reader{number[0], POLLIN, 0};
    char c;
    while (!written && ::poll(&reader, 1, static_cast<int>(deadline.remainingTime())) == 1 &&
           ::read(number[0], &c, 1) == 1) {
      written = c == '\n';
      if (!written) display += c;
    }
    ::close(number[0]);
    bool answers = written && !display.empty();
    while (answers && !Answers(display, deadline)) {
      if (::waitpid(server_, nullptr, WNOHANG) != 0) server_ = 0;  // it ended
      answers = server_ != 0 && !deadline.hasExpired();
      QThread::msleep(50);
    }
    if (!answers) {
      stop();
      return unavailable("Xvfb ended, or did not answer within 60 s");
    }
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return true;
  }

 private:
  static constexpr int kStartMs = 60000;
  // SIGTERM lets it remove its socket and lock file, which SIGKILL leaves.
  static constexpr int kEndMs = 5000;

  static bool unavailable(const char* why) {
    std::fprintf(stderr, "no X server of this test program's own: %s\n", why);
    return false;
  }

  void stop() {
    if (server_ == 0) return;
    ::kill(server_, SIGTERM);
    const QDeadlineTimer deadline(kEndMs);
    bool ended = ::waitpid(server_, nullptr, WNOHANG) != 0;
    while (!ended && !deadline.hasExpired()) {
      QThread::msleep(10);
      ended = ::waitpid(server_, nullptr, WNOHANG) != 0;
    }
    if (!ended) {
      ::kill(server_, SIGKILL);
      ::waitpid(server_, nullptr, 0);
    }
    server_ = 0;
  }

  pid_t server_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // What a desktop session exports for its own programs: its display, Qt
  // platform, theme (Qt also picks one by the desktop's name: GNOME's turns
  // the dialogs' buttons round), style, scale, font size and input method.
  // The tests see none of it: they choose their own below, and on the
  // user's display their windows would come on the user's screen, beside
  // those of the other tests. A scale CTest asks for comes under a name of
  // the tests' own.
  for (const char* name :
       {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP",
        "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
        "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_IM_MODULE"})
    unsetenv(name);
  if (const char* scale = std::getenv("TESMIRO_TEST_SCALE_FACTOR")) setenv("QT_SCALE_FACTOR", scale, 1);
  setenv("QT_FONT_DPI", "96", 1);
  // Tests of the real web player (named Ruffle*, labelled ruffle) and of the
  // X platform (named OnX*, labelled xserver) run on an X server of their
  // own (Xvfb); the others, and the player's where none starts, offscreen
  // (where the web engine, which every window program links, would open a
  // display it was given and keep a block of memory the leak checker cannot
  // place). Listing the tests needs no server.
  const bool onX = Given(argc, argv, "--gtest_filter=OnX");
  const bool player = Given(argc, argv, "--gtest_filter=Ruffle");
  // The real player on a display that offers no OpenGL (a remote X server
  // without GLX).
  if (Given(argc, argv, "--gtest_filter=RuffleWithoutOpenGL")) setenv("QT_XCB_GL_INTEGRATION", "none", 1);
  const std::vector<std::string> given(argv, argv + argc);
  ::testing::InitGoogleTest(&argc, argv);
  RegisterAskedFault();
  const bool listing = GTEST_FLAG_GET(list_tests);
  // On X the desktop's theme is the test's to name: GNOME's (its keys press
  // buttons as GTK's do) for tests named OnXGnome*, else Qt's own. A
  // program has one theme for good, so a run that takes tests of both runs
  // the GNOME ones first, in a program of their own. Offscreen has a theme
  // of its own alone.
  int gnomeRun = 0;
  std::string gnomeFailure;  // the log's line on a GNOME run that failed
  bool gnome = false;
  if (onX && !listing) {
    const GnomeTests tests = GnomeTestsOfTheRun(GTEST_FLAG_GET(filter));
    gnome = !tests.names.empty() && !tests.others;
    if (!tests.names.empty() && tests.others) {
      const std::string report = GnomeReport(GTEST_FLAG_GET(output), given[0]);
      const int status = RunAgain(given, tests.names, report);
      if (!report.empty())
        std::fprintf(stderr, "the tests under GNOME's theme, run in a program of their own, write their report to %s\n",
                     report.substr(report.find(':') + 1).c_str());
      gnomeRun = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
      if (const std::string why = WhyFailed(status); !why.empty())
        gnomeFailure = "FAILED: the program of the tests under GNOME's theme " + why + "; it ran " + tests.names;
      LeaveOut("OnXGnome*");
    }
  }
  // A GNOME run that failed is told last, where the log ends, and fails
  // the run whatever came after it: never a skip.
  const auto afterGnomeRun = [&gnomeRun, &gnomeFailure](int code) {
    if (gnomeFailure.empty()) return code;
    std::fprintf(stderr, "%s\n", gnomeFailure.c_str());
    return code != 0 && code != kSkipped ? code : gnomeRun;
  };
  OwnDisplay display;  // outlives the application
  const bool onOwnDisplay = !listing && (onX || player) && display.start();
  setenv("QT_QPA_PLATFORM", onOwnDisplay ? "xcb" : "offscreen", 1);
  if (onOwnDisplay) setenv("QT_QPA_PLATFORMTHEME", gnome ? "gnome" : "generic", 1);
  // Without a session bus, D-Bus would start one for the X display by
  // forking this many-threaded process; under the sanitizers the child can
  // stop for good on an allocator lock that another thread held, and the
  // test waits on it until it times out. An address that refuses at once
  // keeps D-Bus from forking, and the tests from the desktop's services on
  // the session's bus (its global menu bar would take the windows' own).
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tesmiro-test-bus", 1);
  // Nor the session manager, with which the X platform registers each
  // program, nor the accessibility bus.
  unsetenv("SESSION_MANAGER");
  unsetenv("AT_SPI_BUS_ADDRESS");
  // The web engine's sandbox cannot start as root (CI). Its shared GL
  // contexts come when the player's library is loaded, as in the program.
  if (::geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QApplication app(argc, argv);
  // The X tests check what only the X platform shows (popups that hold the
  // keyboard, focus, the shortcut map). Without it they cannot: a failure
  // in CI, elsewhere a skip that says why. Any other run leaves them out
  // (their checks also run under their plain names).
  if (onX && !listing && QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::fprintf(stderr, "tests named OnX* need an X server of their own (Xvfb); this run has the %s platform\n",
                 qPrintable(QGuiApplication::platformName()));
    return afterGnomeRun(std::getenv("TESMIRO_CI") ? 1 : kSkipped);
  }
  if (!onX) LeaveOut("OnX*");
  const int result = RUN_ALL_TESTS();
  return afterGnomeRun(result != 0 ? result : gnomeRun);
}
