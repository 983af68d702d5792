// The main() of every GUI test program: one QApplication for the whole run
// (offscreen, fixed DPI unless the environment says otherwise), then the
// tests.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool FilterStartsWith(int argc, char** argv, const char* prefix) {
  const std::string wanted = std::string("--gtest_filter=") + prefix;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], wanted.c_str(), wanted.size()) == 0) return true;
  }
  return false;
}

// The exit code that CTest reads as a skip (SKIP_RETURN_CODE of the X tests).
constexpr int kSkipped = 77;

// Whether a client can connect to the X server on `display`.
bool Answers(const std::string& display) {
  static void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!xcb) return true;  // Qt's own connection will tell
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  if (!connect || !hasError || !disconnect) return true;
  void* c = connect(display.c_str(), nullptr);
  const bool ok = hasError(c) == 0;
  disconnect(c);
  return ok;
}

// An X server for this program alone (Xvfb), for the tests that need one:
// on a server shared with other test programs, their windows take the
// keyboard and the focus, and their web players crowd it until it turns a
// client away. It ends with this program, however that ends. Returns false
// when there is no Xvfb or it would not start.
bool StartOwnDisplay() {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) return false;
  int number[2];
  if (::pipe(number) != 0) return false;
  const std::string program = xvfb.toStdString();
  const pid_t self = ::getpid();
  const pid_t server = ::fork();
  if (server == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != self) ::_exit(1);  // the test program ended meanwhile
    ::dup2(number[1], 3);
    if (number[0] != 3) ::close(number[0]);
    // Its warnings about keyboard maps are nobody's business here.
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 2);
    // Without -noreset it would start afresh as the check below leaves it,
    // and turn away whoever connected meanwhile.
    ::execl(program.c_str(), "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(number[1]);
  if (server < 0) {
    ::close(number[0]);
    return false;
  }
  // The server picks a free number itself and writes it once it listens.
  std::string display = ":";
  char c;
  while (::read(number[0], &c, 1) == 1 && c != '\n') display += c;
  ::close(number[0]);
  QElapsedTimer clock;
  clock.start();
  bool answers = display.size() > 1;
  while (answers && !Answers(display)) {
    answers = clock.elapsed() < 60000 && ::waitpid(server, nullptr, WNOHANG) == 0;
    QThread::msleep(50);
  }
  if (!answers) {
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    std::fprintf(stderr, "no X server of this test program's own would start (Xvfb)\n");
    return false;
  }
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("XAUTHORITY");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Tests of the real web player (named Ruffle*, labelled ruffle) and of the
  // X platform (named OnX*, labelled xserver) run on an X server of their
  // own (Xvfb), else on the one the environment names, if any.
  const bool onX = FilterStartsWith(argc, argv, "OnX");
  if ((onX || FilterStartsWith(argc, argv, "Ruffle")) && !std::getenv("QT_QPA_PLATFORM")) {
    const char* display = std::getenv("DISPLAY");
    if (StartOwnDisplay() || (display && *display)) setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  // The real player on a display that offers no OpenGL (a remote X server
  // without GLX).
  if (FilterStartsWith(argc, argv, "RuffleWithoutOpenGL")) setenv("QT_XCB_GL_INTEGRATION", "none", 1);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Offscreen tests have no use for a display, and the web engine, which
  // every window program links, would otherwise open it and keep a block
  // of memory the leak checker cannot place.
  if (std::strcmp(std::getenv("QT_QPA_PLATFORM"), "offscreen") == 0) unsetenv("DISPLAY");
  if (!std::getenv("QT_FONT_DPI")) setenv("QT_FONT_DPI", "96", 1);
  // Without a session bus, D-Bus would start one for the X display by
  // forking this many-threaded process; under the sanitizers the child can
  // stop for good on an allocator lock that another thread held, and the
  // test waits on it until it times out. An address that refuses at once
  // keeps D-Bus from forking.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tesmiro-test-bus", 0);
  // The web engine's sandbox cannot start as root (CI). Its shared GL
  // contexts come when the player's library is loaded, as in the program.
  if (::geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // The X tests check what only the X platform shows (popups that hold the
  // keyboard, focus, the shortcut map). Without it they cannot: a failure
  // in CI, elsewhere a skip that says why. Any other run leaves them out
  // (their checks also run under their plain names).
  if (onX && !GTEST_FLAG_GET(list_tests) && QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::fprintf(stderr, "tests named OnX* need an X server (Xvfb, or DISPLAY); this run has the %s platform\n",
                 qPrintable(QGuiApplication::platformName()));
    return std::getenv("TESMIRO_CI") ? 1 : kSkipped;
  }
  if (!onX) {
    std::string filter = GTEST_FLAG_GET(filter);
    GTEST_FLAG_SET(filter, filter + (filter.find('-') == std::string::npos ? "-" : ":") + "OnX*");
  }
  return RUN_ALL_TESTS();
}
