/*
 * Shows a fixed-size modal box with the splash picture and its version and build labels, a
 * one-line description, an underlined link label and a default OK button that accepts. Building it
 * first unloads the event dialog, the script editor and the preview window. The event filter turns
 * a left-button release on the link into openAboutNotes. That call turns the link red, opens the
 * help page at its "about" section, then turns the link blue again; setLinkColor lightens either
 * colour on a dark window.
 */
#include "ui/dialogs/version_dialog.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

#include "project/event_colors.h"
#include "project/model.h"
#include "project/window_services.h"
#include "ui/common/qt_text.h"
#include "ui/common/services.h"
#include "ui/dialogs/splash_screen.h"

namespace tesmiro::gui {

VersionInfo::VersionInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("VersionInfo"));
  setWindowTitle(QStringLiteral("Tesmiro バージョン情報"));
  // A modal window first closes the modeless ones.
  auto& windows = ui::Windows();
  windows.unloadEventDialog();
  windows.unloadScriptEditor();
  windows.unloadPreviewWindow();

  const QPixmap picture = SplashWindow::SplashPicture();
  const SplashLabels labels = AddSplashLabels(this, picture);
  pictureLabel = labels.picture;
  versionLabel = labels.version;
  buildLabel = labels.build;

  descriptionLabel = new QLabel(QStringLiteral("イベントベースの Flash (SWF) ムービー作成ツール"), this);
  descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
  // The width is the widest of the picture, 300 pixels, and the description's natural width plus
  // an 8-pixel margin on each side; a 280-wide picture and a 250-wide text give max(280, 300, 266)
  // = 300.
  const int w = std::max({picture.width(), 300, descriptionLabel->sizeHint().width() + 16});
  descriptionLabel->setGeometry(8, picture.height() + 8, w - 16, 18);
  aboutLinkLabel = new QLabel(QStringLiteral("Tesmiro について"), this);
  aboutLinkLabel->setObjectName(QStringLiteral("aboutLinkLabel"));
  QFont link = PanelFont(9);
  link.setUnderline(true);
  aboutLinkLabel->setFont(link);
  aboutLinkLabel->setCursor(Qt::PointingHandCursor);
  aboutLinkLabel->setGeometry(8, picture.height() + 30, w - 16, 18);
  aboutLinkLabel->installEventFilter(this);
  setLinkColor(QColor(0, 0, 255));
  okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setObjectName(QStringLiteral("okButton"));
  okButton->setDefault(true);
  okButton->setGeometry(w - 88, picture.height() + 54, 80, 26);
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  // The 88 pixels under the picture hold the description at +8, the link at +30 and the OK button
  // at +54, whose 26-pixel height ends at +80.
  setFixedSize(w, picture.height() + 88);
}

void VersionInfo::setLinkColor(const QColor& c) {
  QPalette p = aboutLinkLabel->palette();
  // The link's blue and red are for a light window; on a dark one they are
  // lightened until they read.
  const QColor window = p.color(QPalette::Window);
  const uint32_t back = FromQColor(window);
  // The window counts as dark when white contrasts with it more than black does.
  const bool dark = EventListModule::ContrastRatio(0xFFFFFF, back) > EventListModule::ContrastRatio(0, back);
  p.setColor(QPalette::WindowText, dark ? ReadableOn(c, window) : c);
  aboutLinkLabel->setPalette(p);
  // repaint() paints at once instead of scheduling an update, so the new colour is drawn before
  // the caller goes on to open the page.
  aboutLinkLabel->repaint();
}

void VersionInfo::openAboutNotes() {
  setLinkColor(QColor(255, 0, 0));
  // The help's own section about the program, in the page F1 opens.
  OpenPageOrTell("「Tesmiro について」", (GUICore::State().paths.resources / "help" / "index.html").string(), "about");
  setLinkColor(QColor(0, 0, 255));
}

bool VersionInfo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == aboutLinkLabel && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    openAboutNotes();
    // Returning true consumes the release, so the label itself never sees it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tesmiro::gui
