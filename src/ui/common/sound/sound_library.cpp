// The sound library: Qt Multimedia behind the SoundPlayer interface. It
// links Qt alone; the program loads it as a plugin on the first play.
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QMediaPlayer>
#include <QObject>
#include <QPluginLoader>
#include <QVersionNumber>
#include <memory>
#include <utility>

#include "ui/common/sound_output.h"

namespace tesmiro::gui {
namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
// Qt Multimedia before 6.5 loads one backend, chosen once in a process, and
// ends the program as its first object is made when that one does not
// load. Its loader walks the "multimedia" folders of the library paths in
// order, each folder's files by name, passes over a plugin built for
// another major version or a later minor one of Qt, and a key belongs to
// the first plugin left that carries it. The backend is worked out here
// the same way and tried: Qt's own choice where that loads, else the first
// that does, which is then returned in `instead` to be named in
// QT_MEDIA_BACKEND. One `named` there already counts alone. False where
// none may be loaded.
bool ChooseBackend(const QString& named, QString& instead) {
  const QVersionNumber qt = QLibraryInfo::version();
  QStringList keys;   // in the loader's order
  QStringList files;  // the plugin each key belongs to
  for (const QString& dir : QCoreApplication::libraryPaths()) {
    const QDir folder(dir + QStringLiteral("/multimedia"));
    for (const QString& name : folder.entryList(QDir::Files)) {
      const QString file = folder.filePath(name);
      if (file.endsWith(QLatin1String(".debug"))) continue;  // never a plugin to Qt
      const QJsonObject meta = QPluginLoader(file).metaData();
      if (meta.value(QStringLiteral("IID")).toString() != QLatin1String("org.qt-project.Qt.QPlatformMediaPlugin"))
        continue;
      const qint64 version = meta.value(QStringLiteral("version")).toInteger();
      if ((version >> 16 & 0xff) != qt.majorVersion() || (version >> 8 & 0xff) > qt.minorVersion()) continue;
      for (const QJsonValue key :
           meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray()) {
        if (keys.contains(key.toString())) continue;
        keys << key.toString();
        files << file;
      }
    }
  }
  // Qt looks a name up regardless of case, but the plugin it finds makes
  // its backend only for the name spelt as its key is.
  const auto loads = [&](const QString& key) {
    for (qsizetype at = 0; at < keys.size(); ++at)
      if (keys[at].compare(key, Qt::CaseInsensitive) == 0) return keys[at] == key && QPluginLoader(files[at]).load();
    return false;
  };
  if (!named.isEmpty()) return loads(named);
  // Qt 6.4 takes the first key, or the second where the first is its
  // FFmpeg backend, which it holds for a preview.
  QStringList tried = keys;
  if (tried.size() > 1 && tried.first() == QLatin1String("ffmpeg")) tried.swapItemsAt(0, 1);
  for (const QString& key : tried) {
    if (!loads(key)) continue;
    if (key != tried.first()) instead = key;
    return true;
  }
  return false;
}
#else
// A backend that does not load leaves the player unavailable.
bool ChooseBackend(const QString&, QString&) { return true; }
#endif

}  // namespace

class SoundLibrary : public QObject, public SoundPlayer {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID TESMIRO_SOUND_IID)
  Q_INTERFACES(tesmiro::gui::SoundPlayer)

 public:
  bool play(const QString& path, Failed failedLater) override {
    // Errors of an earlier sound, and those this call answers itself, are
    // nobody's to hear.
    failed_ = nullptr;
    if (noBackend_) return false;
    if (!player_) {
      // Made on first use: the media backend is slow to start.
      named_ = qEnvironmentVariable("QT_MEDIA_BACKEND");
      QString instead;
      noBackend_ = !ChooseBackend(named_, instead);
      if (noBackend_) return false;
      // Other threads (the web engine's, the media framework's) may read
      // the environment while it changes: it is written only where Qt's
      // own choice would end the program.
      if (!instead.isEmpty()) qputenv("QT_MEDIA_BACKEND", instead.toUtf8());
      player_ = std::make_unique<QMediaPlayer>();
      // Qt has read the name: the programs started from this one, with
      // backends of their own, choose for themselves.
      if (!instead.isEmpty()) qunsetenv("QT_MEDIA_BACKEND");
      noBackend_ = !player_->isAvailable();
      if (noBackend_) return false;
      output_ = std::make_unique<QAudioOutput>();
      player_->setAudioOutput(output_.get());
      // The backend reads and decodes the file after play() has returned.
      connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this] { fail(); });
      connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia) fail();
      });
    }
    player_->setSource(QUrl::fromLocalFile(path));
    if (player_->error() != QMediaPlayer::NoError || player_->mediaStatus() == QMediaPlayer::InvalidMedia) return false;
    player_->play();
    if (player_->error() != QMediaPlayer::NoError) return false;
    failed_ = std::move(failedLater);
    return true;
  }
  void stop() override {
    failed_ = nullptr;
    if (!player_) return;
    player_->stop();
    player_->setSource(QUrl());
  }
  bool isPlaying() const override { return player_ && player_->playbackState() == QMediaPlayer::PlayingState; }
  // Qt Multimedia chooses its backend once in a process: without one no
  // sound plays in this run. The backends come with the system's Qt
  // Multimedia, not with the program.
  QString whyNoSound() const override {
    if (!noBackend_) return {};
    if (!named_.isEmpty())
      return QStringLiteral("環境変数 QT_MEDIA_BACKEND で指定された Qt Multimedia のバックエンド「%1」が"
                            "見つからないか、読み込めません。この環境変数を外すか、"
                            "インストールされているバックエンドの名前にしてください。")
          .arg(named_);
    return QStringLiteral("サウンドの再生に使う Qt Multimedia のバックエンドがないか、どれも読み込めません。"
                          "システムのパッケージ管理で Qt Multimedia のパッケージと、それが使うライブラリを"
                          "インストールし直してください。");
  }

 private:
  // Told once, for the sound that is playing.
  void fail() {
    Failed failed = std::exchange(failed_, nullptr);
    if (!failed) return;
    // Some backends stay "playing" after an error.
    player_->stop();
    failed();
  }

  Failed failed_;
  bool noBackend_ = false;
  QString named_;  // the backend the user named, if any
  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
};

}  // namespace tesmiro::gui

#include "sound_library.moc"
