// The sound player comes from its plugin, loaded on the first play: a
// plugin that is missing or is not one leaves play() false and the player
// idle, the one built beside the program is found, and a file it cannot
// play never passes for playing. A media backend that cannot load, or that
// Qt passes over, silences nothing while another loads, and the backend is
// named to Qt only where its own choice would not load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPluginLoader>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <fstream>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "support/user_text.h"
#include "swf/sound_test_files.h"
#include "support/wait_and_files.h"
#include "ui/common/plugin_loader.h"
#include "ui/common/services.h"
#include "ui/common/sound_output.h"

// Every write of QT_MEDIA_BACKEND in this program: setenv is defined here,
// so that each library's call (Qt's qputenv among them) comes here first.
std::atomic<int> gMediaBackendWrites{0};

extern "C" int setenv(const char* name, const char* value, int overwrite) {
  static const auto next = reinterpret_cast<int (*)(const char*, const char*, int)>(::dlsym(RTLD_NEXT, "setenv"));
  if (std::strcmp(name, "QT_MEDIA_BACKEND") == 0) ++gMediaBackendWrites;
  return next(name, value, overwrite);
}

namespace tesmiro::testing {
namespace {

class SoundPluginTest : public ::testing::Test {
 protected:
  ~SoundPluginTest() override { qunsetenv("TESMIRO_SOUND_LIBRARY"); }
  // The library itself, as the program's player looks for it.
  static gui::Plugin<gui::SoundPlayer> Library() {
    return gui::LoadPluginAs<gui::SoundPlayer>(
        gui::PluginCandidates("TESMIRO_SOUND_LIBRARY", QStringLiteral("tesmiro-sound.so")),
        QStringLiteral("the sound library"));
  }
  // Qt Multimedia chooses its backend once in a process, and before 6.5
  // ends the program when the one it chose does not load: each setting of
  // backends is tried in a child of this program, which runs the test alone
  // there with `added` in its environment and must pass without ending early.
  static bool InChild() { return qEnvironmentVariableIsSet("TESMIRO_TEST_MEDIA_CHILD"); }
  ::testing::AssertionResult PassesInChild(const QProcessEnvironment& added) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The backends are the system's and those the setting adds, whatever
    // the session names.
    env.remove(QStringLiteral("QT_MEDIA_BACKEND"));
    env.remove(QStringLiteral("QT_PLUGIN_PATH"));
    env.insert(QStringLiteral("TESMIRO_TEST_MEDIA_CHILD"), QStringLiteral("1"));
    for (const QString& name : added.keys()) env.insert(name, added.value(name));
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    if (!child.waitForFinished(120000)) return ::testing::AssertionFailure() << "the child still runs";
    const QByteArray output = child.readAll();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !output.contains("[  PASSED  ] 1 test"))
      return ::testing::AssertionFailure() << output.toStdString();
    return ::testing::AssertionSuccess();
  }
  // A plugin folder whose "multimedia" folder holds the backend that cannot
  // load; on QT_PLUGIN_PATH it comes before the system's.
  ::testing::AssertionResult UnloadableBackendFolder(QString& folder) {
    folder = dir.filePath(QStringLiteral("plugins"));
    const QString backend = folder + QStringLiteral("/multimedia/libunloadable.so");
    QDir().mkpath(folder + QStringLiteral("/multimedia"));
    if (!QFile::copy(QStringLiteral(TESMIRO_UNLOADABLE_BACKEND), backend))
      return ::testing::AssertionFailure() << "not copied: " << backend.toStdString();
    return RefusedByQt(backend);
  }
  // A plugin folder with copies of the system's media backends `names`,
  // tagged as built for the next minor version of Qt, which Qt's loader
  // passes over: the backends of a newer Qt's folder on QT_PLUGIN_PATH.
  ::testing::AssertionResult NewerBackendsFolder(const QString& name, const QStringList& names, QString& folder) {
    folder = dir.filePath(name);
    QDir().mkpath(folder + QStringLiteral("/multimedia"));
    for (const QString& backend : names) {
      QByteArray plugin;
      for (const QString& path : QCoreApplication::libraryPaths()) {
        QFile system(path + QStringLiteral("/multimedia/") + backend);
        if (plugin.isEmpty() && system.open(QIODevice::ReadOnly)) plugin = system.readAll();
      }
      // The note that carries the metadata: its name, then the format's
      // version and Qt's major and minor version.
      const qsizetype note = plugin.indexOf(QByteArray("qt-project!\0", 12));
      if (note < 0 || plugin.size() < note + 16)
        return ::testing::AssertionFailure() << "no such backend of the system's: " << backend.toStdString();
      ++plugin[note + 14];
      QFile copy(folder + QStringLiteral("/multimedia/") + backend);
      if (!copy.open(QIODevice::WriteOnly) || copy.write(plugin) != plugin.size() || !copy.flush())
        return ::testing::AssertionFailure() << "not copied: " << copy.fileName().toStdString();
      if (::testing::AssertionResult refused = RefusedByQt(copy.fileName()); !refused) return refused;
    }
    return ::testing::AssertionSuccess();
  }
  // A media backend that Qt reads the metadata of and will not load.
  static ::testing::AssertionResult RefusedByQt(const QString& file) {
    QPluginLoader loader(file);
    if (loader.metaData().value(QStringLiteral("IID")) != QStringLiteral("org.qt-project.Qt.QPlatformMediaPlugin"))
      return ::testing::AssertionFailure() << "no media backend: " << file.toStdString();
    if (loader.load()) return ::testing::AssertionFailure() << "Qt loads it: " << file.toStdString();
    return ::testing::AssertionSuccess();
  }
  // In a child asked to, the one plugin folder is the one it was given: no
  // backend of the system's is found.
  static void UsePluginFolderAloneWhenAsked() {
    if (qEnvironmentVariableIsSet("TESMIRO_TEST_PLUGIN_FOLDER_ONLY"))
      QCoreApplication::setLibraryPaths({qEnvironmentVariable("TESMIRO_TEST_PLUGIN_FOLDER_ONLY")});
  }
  QTemporaryDir dir;
};

TEST_F(SoundPluginTest, PlayFailsWithoutTheLibraryOrWithAWrongOne) {
  ASSERT_TRUE(dir.isValid());
  gui::SoundPlayer* sound = gui::QtDesktopServices().sound;
  const QString wav = dir.filePath(QStringLiteral("tone.wav"));

  const QString gone = dir.filePath(QStringLiteral("gone/tesmiro-sound.so"));
  qputenv("TESMIRO_SOUND_LIBRARY", gone.toUtf8());
  EXPECT_FALSE(sound->play(wav, {}));
  EXPECT_FALSE(sound->isPlaying());
  // What the user reads names the library looked for, in Japanese.
  const std::string missing = sound->whyNoSound().toStdString();
  EXPECT_EQ(missing.rfind("サウンド再生用のファイル [" + gone.toStdString() + "] が見つかりません。", 0), 0u) << missing;
  EXPECT_JAPANESE(missing, {gone.toStdString()});
  sound->stop();

  const QString notALibrary = dir.filePath(QStringLiteral("tesmiro-sound.so"));
  QFile file(notALibrary);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a library");
  file.close();
  qputenv("TESMIRO_SOUND_LIBRARY", notALibrary.toUtf8());
  EXPECT_FALSE(sound->play(wav, {}));
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_TRUE(sound->whyNoSound().startsWith("サウンド再生用のファイル [" + notALibrary + "] を読み込めません"))
      << sound->whyNoSound().toStdString();
}

TEST_F(SoundPluginTest, WithoutAMediaBackendNoSoundPlaysAndTheUserIsToldWhy) {
  if (!InChild()) {
    ASSERT_TRUE(dir.isValid());
    QString plugins;
    ASSERT_TRUE(UnloadableBackendFolder(plugins));
    const struct {
      const char* setting;
      std::vector<std::pair<QString, QString>> env;
    } settings[] = {
        {"one named that no plugin carries", {{"QT_MEDIA_BACKEND", "tesmiro-none"}}},
        // Found as Qt finds them; their plugins make nothing for these names.
        {"one named in its project's spelling", {{"QT_MEDIA_BACKEND", "GStreamer"}}},
        {"another named in its project's spelling", {{"QT_MEDIA_BACKEND", "FFmpeg"}}},
        // The system's backend of that name comes second: Qt would load the first.
        {"one named whose first plugin cannot load", {{"QT_PLUGIN_PATH", plugins}, {"QT_MEDIA_BACKEND", "gstreamer"}}},
        {"none that loads", {{"TESMIRO_TEST_PLUGIN_FOLDER_ONLY", plugins}}},
    };
    for (const auto& setting : settings) {
      QProcessEnvironment env;
      for (const auto& [name, value] : setting.env) env.insert(name, value);
      EXPECT_TRUE(PassesInChild(env)) << setting.setting;
    }
    return;
  }
  UsePluginFolderAloneWhenAsked();
  gui::SoundPlayer* sound = Library().object;
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->whyNoSound().isEmpty()) << "before a play";
  EXPECT_FALSE(sound->play(dir.filePath(QStringLiteral("tone.wav")), {}));
  EXPECT_FALSE(sound->isPlaying());
  // What helps is the system's Qt Multimedia, or the user's own setting.
  const std::string named = qgetenv("QT_MEDIA_BACKEND").toStdString();
  const std::string why = sound->whyNoSound().toStdString();
  if (named.empty())
    EXPECT_EQ(why, "サウンドの再生に使う Qt Multimedia のバックエンドがないか、どれも読み込めません。"
                   "システムのパッケージ管理で Qt Multimedia のパッケージと、それが使うライブラリを"
                   "インストールし直してください。");
  else
    EXPECT_EQ(why, "環境変数 QT_MEDIA_BACKEND で指定された Qt Multimedia のバックエンド「" + named +
                       "」が見つからないか、読み込めません。この環境変数を外すか、"
                       "インストールされているバックエンドの名前にしてください。");
  EXPECT_JAPANESE(why, {named, "QT_MEDIA_BACKEND"}, {"Qt", "Multimedia"});
}

// Sound plays beside a backend that cannot load, met first, and beside the
// backends of a newer Qt: Qt's own choice where that loads, with the
// environment untouched; else Qt is told to take one that loads, and only
// until the player is made.
TEST_F(SoundPluginTest, BackendsThatCannotLoadOrThatQtPassesOverLeaveOneThatLoadsPlaying) {
  ASSERT_TRUE(dir.isValid());
  if (!InChild()) {
    QString unloadable, newer, newerGstreamer;
    ASSERT_TRUE(UnloadableBackendFolder(unloadable));
    ASSERT_TRUE(NewerBackendsFolder(QStringLiteral("newer"),
                                    {QStringLiteral("libffmpegmediaplugin.so"), QStringLiteral("libgstreamermediaplugin.so")},
                                    newer));
    // Alone, it would stand before the system's FFmpeg backend.
    ASSERT_TRUE(NewerBackendsFolder(QStringLiteral("newer-gstreamer"), {QStringLiteral("libgstreamermediaplugin.so")},
                                    newerGstreamer));
    const struct {
      const char* setting;
      QString plugins;
      bool named;  // whether Qt must be told which backend to take
    } settings[] = {
        {"the system's alone", {}, false},
        {"one that cannot load, first", unloadable, true},
        {"a newer Qt's", newer, false},
        {"a newer Qt's of the name Qt takes", newerGstreamer, false},
    };
    for (const auto& setting : settings) {
      QProcessEnvironment env;
      if (!setting.plugins.isEmpty()) env.insert(QStringLiteral("QT_PLUGIN_PATH"), setting.plugins);
      env.insert(QStringLiteral("TESMIRO_TEST_BACKEND_NAMED"), setting.named ? QStringLiteral("1") : QStringLiteral("0"));
      EXPECT_TRUE(PassesInChild(env)) << setting.setting;
    }
    return;
  }
#if defined(__SANITIZE_ADDRESS__)
  // The audio system's client keeps its connection for the process's life.
  __lsan::ScopedDisabler audioSystemKeepsItsConnection;
#endif
  const QString wav = dir.filePath(QStringLiteral("tone.wav"));
  const sound::Bytes tone = sound::Wave(1, 11025, 16, sound::Bytes(2 * 11025 / 10, 0));
  std::ofstream(wav.toStdString(), std::ios::binary).write(reinterpret_cast<const char*>(tone.data()),
                                                           static_cast<std::streamsize>(tone.size()));
  gui::SoundPlayer* sound = Library().object;
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->play(wav, {})) << sound->whyNoSound().toStdString();
  EXPECT_TRUE(sound->whyNoSound().isEmpty());
  EXPECT_EQ(gMediaBackendWrites, qEnvironmentVariable("TESMIRO_TEST_BACKEND_NAMED") == QLatin1String("1") ? 1 : 0);
  EXPECT_FALSE(qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"));
  sound->stop();
}

TEST_F(SoundPluginTest, NamesWhatWasLookedForWhenMissing) {
  qputenv("TESMIRO_SOUND_LIBRARY", "/nonexistent/tesmiro-sound.so");
  const auto loaded = Library();
  EXPECT_EQ(loaded.object, nullptr);
  EXPECT_EQ(loaded.error, QStringLiteral("the sound library was not found (looked for "
                                         "/nonexistent/tesmiro-sound.so)"));
}

TEST_F(SoundPluginTest, TheBuiltLibraryIsFoundWithoutBeingNamed) {
  const auto loaded = Library();
  ASSERT_NE(loaded.object, nullptr) << loaded.error.toStdString();
  EXPECT_TRUE(loaded.error.isEmpty());
  EXPECT_FALSE(loaded.object->isPlaying());
}

// The media backend reads the file after play() has returned: what it
// cannot play is either refused at once or reported then.
TEST_F(SoundPluginTest, AFileThatIsNoSoundIsRefusedOrReportedLater) {
#if defined(__SANITIZE_ADDRESS__)
  // The audio system's client keeps its connection for the process's life.
  __lsan::ScopedDisabler audioSystemKeepsItsConnection;
#endif
  ASSERT_TRUE(dir.isValid());
  const QString noise = dir.filePath(QStringLiteral("noise.mp3"));
  std::ofstream(noise.toStdString(), std::ios::binary) << std::string(4096, '\x5a');
  // The program's player keeps the first it finds.
  gui::SoundPlayer* sound = Library().object;
  ASSERT_NE(sound, nullptr);
  bool failed = false;
  if (sound->play(noise, [&failed] { failed = true; })) {
    EXPECT_TRUE(WaitUntil([&failed] { return failed; })) << "played, and nothing said otherwise";
  }
  EXPECT_FALSE(sound->isPlaying());
  sound->stop();
}

}  // namespace
}  // namespace tesmiro::testing
