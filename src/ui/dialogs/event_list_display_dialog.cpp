/*
 * Edits the event list's colours for each category (text colour, background colour, bold) and its
 * icon strip, with a live preview of the rows. editor_ holds the working copy: every handler
 * changes it and then calls DrawPreview, which refreshes the swatches and the bold box and
 * schedules a repaint of CategoryPreview, whose paintRows callback draws every row from editor_.
 * filling_ stops the check boxes' handlers from writing back while code sets them. OK commits the
 * editor before accepting; Cancel only rejects. Opening the dialog first unloads the event dialog,
 * the script editor and the preview window.
 */
#include "ui/dialogs/event_list_display_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "project/file_dialogs.h"
#include "project/preferences.h"
#include "project/window_services.h"
#include "ui/common/dialog_support.h"
#include "ui/common/icon_strip.h"
#include "ui/common/qt_text.h"
#include "ui/common/services.h"
#include "ui/dialogs/colour_picker.h"

namespace tesmiro::gui {
namespace {

namespace GC = GUICore;

// The category group starts at 276, which is the 8 px margin, this width and another 8 px.
constexpr int kPreviewWidth = 260;
// A strip below the last row, as the list leaves one: clicks there select
// nothing.
constexpr int kPreviewHeight = GC::kCategoryRowHeight * kEventColorCount + 4;

// Builds the objectName of an array element: "colourLabels" with 1 gives "colourLabels_1".
QString Indexed(const char* name, int i) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i); }

QString U(const char* text) { return QString::fromUtf8(text); }

// Handed to editor_.shownColor as its palette lookup.
uint32_t PaletteColor(int32_t index) { return SystemColor(index); }

}  // namespace

// StrongFocus lets the preview take focus by click or Tab, so that it receives Up and Down.
CategoryPreview::CategoryPreview(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

void CategoryPreview::paintEvent(QPaintEvent*) {
  // Painted into an image first: the selection box inverts what is under it.
  QImage image(size(), QImage::Format_RGB32);
  // The background fill covers the strip below the last row, and the whole area when no paintRows
  // is set.
  image.fill(ToQColor(kSysWindowBackground));
  {
    // The painter is scoped so that it finishes before the image is copied to the widget.
    QPainter p(&image);
    if (paintRows) paintRows(p);
  }
  QPainter(this).drawImage(0, 0, image);
}

void CategoryPreview::mousePressEvent(QMouseEvent* event) {
  // Only y matters; GC::CategoryAt turns it into a row in onPreviewPressed.
  if (onMouseDown) onMouseDown(PixelAt(event->position()).y());
}

void CategoryPreview::keyPressEvent(QKeyEvent* event) {
  // Up becomes 38 and Down becomes 40, the codes onPreviewKey hands to GC::StepCategory; every
  // other key goes to QWidget.
  if (event->key() == Qt::Key_Up && onKeyDown) onKeyDown(38);
  else if (event->key() == Qt::Key_Down && onKeyDown) onKeyDown(40);
  else QWidget::keyPressEvent(event);
}

EventColorDialog::EventColorDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("EventColorDialog"));
  setWindowTitle(ToQ(GC::kDisplaySettingsCaption));
  setFont(PanelFont(9));
  // The picker always starts opaque (alpha 255); the alpha it returns is dropped, and a cancelled
  // pick gives nullopt.
  pickColour = [](QWidget* parent, std::array<int, 3> rgb, QPoint at) -> std::optional<std::array<int, 3>> {
    const auto chosen = ColorDialog::pick(parent, Rgba{rgb[0], rgb[1], rgb[2], 255}, false, at);
    if (!chosen) return std::nullopt;
    return std::array<int, 3>{chosen->red, chosen->green, chosen->blue};
  };
  // A modal window first closes the modeless ones that hold parts of the model.
  auto& windows = ui::Windows();
  windows.unloadEventDialog();
  windows.unloadScriptEditor();
  windows.unloadPreviewWindow();
  createControls();
  if (owner) PlaceAt(this, owner->frameGeometry().topLeft());
  iconStrip_ = LoadIconStrip(Prefs::Current().iconFilePath);
  // Without filling_, setting the box would fire onShowIconsToggled and write the value back into
  // editor_.
  filling_ = true;
  showIconsCheck->setChecked(editor_.showIcons() == 1);
  filling_ = false;
  // Fills the swatches and the bold box for the category selected at start.
  DrawPreview();
}

void EventColorDialog::createControls() {
  // These names are the parents of the rows below: a row with category as its parent is placed
  // inside categoryGroup.
  const QString category = "categoryGroup", icons = "iconGroup";
  std::vector<ControlRow> rows = {
      Row(categoryPreview, "categoryPreview", {}, {8, 8, kPreviewWidth, kPreviewHeight}),
      Row(categoryGroup, category, {}, {276, 8, 176, 132}, U("項目設定")),
  };
  const char* captions[] = {"文字色", "背景色"};
  for (const RowColour k : {TextColour, BackColour}) {
    // Rows are 28 px apart: the text colour row sits at y 22 and the background colour row at y
    // 50.
    rows.push_back(Row(colourLabels[k], Indexed("colourLabels", k), category, {10, 22 + 28 * k, 60, 20}, U(captions[k])));
    rows.push_back(Row(colourSwatches[k], Indexed("colourSwatches", k), category, {76, 22 + 28 * k, 48, 20}));
  }
  rows.insert(rows.end(), {
      Row(boldCheck, "boldCheck", category, {10, 78, 80, 20}, U("太字")),
      Row(resetCategoryButton, "resetCategoryButton", category, {10, 100, 80, 26}, U("リセット")),
      Row(iconGroup, icons, {}, {276, 148, 176, 110}, U("アイコン")),
      Row(showIconsCheck, "showIconsCheck", icons, {10, 20, 150, 20}, U("ｱｲｺﾝを表示")),
      Row(loadIconsButton, "loadIconsButton", icons, {10, 44, 120, 26}, U("ｱｲｺﾝ読込...")),
      Row(builtInIconsButton, "builtInIconsButton", icons, {10, 74, 120, 26}, U("ｱｲｺﾝ初期化")),
      Row(allDefaultsButton, "allDefaultsButton", {}, {276, 266, 176, 26}, U("初期設定に戻す")),
      Row(okButton, "okButton", {}, {276, 382, 84, 26}, "OK"),
      Row(cancelButton, "cancelButton", {}, {368, 382, 84, 26}, U("キャンセル(&C)")),
  });
  PlaceControls(this, rows);

  categoryPreview->paintRows = [this](QPainter& p) { paintRows(p); };
  categoryPreview->onMouseDown = [this](int y) { onPreviewPressed(y); };
  categoryPreview->onKeyDown = [this](int key) { onPreviewKey(key); };
  // Swatches are labels with no click signal, so their clicks arrive through eventFilter.
  for (QLabel* swatch : colourSwatches) {
    ShowAsSwatch(swatch);
    swatch->installEventFilter(this);
  }
  okButton->setDefault(true);
  connect(boldCheck, &QCheckBox::stateChanged, this, [this] { onBoldToggled(); });
  connect(resetCategoryButton, &QPushButton::clicked, this, [this] { resetCategory(); });
  connect(showIconsCheck, &QCheckBox::stateChanged, this, [this] { onShowIconsToggled(); });
  connect(loadIconsButton, &QPushButton::clicked, this, [this] { loadIcons(); });
  connect(builtInIconsButton, &QPushButton::clicked, this, [this] { useBuiltInIcons(); });
  connect(allDefaultsButton, &QPushButton::clicked, this, [this] { restoreAllDefaults(); });
  connect(okButton, &QPushButton::clicked, this, [this] { onOk(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
  RouteEscapeTo(this, cancelButton);
  // 460 is 276 + 176 + 8; the height leaves 8 px above and below the preview.
  setFixedSize(460, kPreviewHeight + 16);
}

// Returns true only when OK was pressed, so by then onOk has committed the editor.
bool EventColorDialog::run(QWidget* owner) {
  EventColorDialog dialog(owner);
  return gui::Accepted(ExecModal(dialog));
}

void EventColorDialog::paintRows(QPainter& p) {
  const int width = categoryPreview->width();
  const bool icons = showIconsCheck->isChecked();
  const auto& names = GC::EventCategoryNames();
  for (int32_t i = 0; i < kEventColorCount; ++i) {
    const EventColorSet& set = editor_.colors()[static_cast<size_t>(i)];
    const GC::CategoryRow row = GC::CategoryRowAt(i, icons);
    const TextColors drawn = ColorsToDraw(set.textColor, set.backColor);
    // The background is a palette entry when its top byte equals kSystemColorFlag; the built-in
    // strip is then drawn against that row's background, otherwise against white.
    const bool paletteBack = (set.backColor & 0xFF000000u) == kSystemColorFlag;
    p.fillRect(0, row.top, width, GC::kCategoryRowHeight, drawn.back);
    p.setFont(ListFont(9));
    QFont font = p.font();
    font.setBold(set.bold == 1);
    p.setFont(font);
    p.setPen(drawn.text);
    p.drawText(QRect(row.textX, row.textY, width - row.textX, GC::kCategoryRowHeight - 1),
               Qt::AlignLeft | Qt::AlignTop, ToQ(names[static_cast<size_t>(i)]));
    // Only rows with a positive icon cell get an icon; a null iconStrip_ selects the built-in
    // strip.
    if (row.iconCell > 0) {
      const QPixmap strip = iconStrip_.isNull() ? BuiltInIconStrip(paletteBack ? drawn.back : Qt::white) : iconStrip_;
      p.drawPixmap(row.iconX, row.iconY, strip, IconCell(row.iconCell).x(), 0, kIconSize, kIconSize);
    }
  }
  // NotDestination inverts the pixels under the outline, which keeps the selection visible on any
  // row colour; it needs the RGB32 raster image from paintEvent. The mode is reset afterwards.
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  p.setPen(ToQColor(kSysWindowText));
  p.setBrush(Qt::NoBrush);
  // The top is the row height times the selected index: selecting row 2 puts the box at 2 ×
  // kCategoryRowHeight.
  p.drawRect(0, GC::kCategoryRowHeight * editor_.selected(), width - 1, GC::kCategoryRowHeight - 1);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void EventColorDialog::DrawPreview() {
  categoryPreview->update();
  const EventColorSet& set = editor_.selectedSet();
  for (const RowColour k : {TextColour, BackColour}) {
    QPalette palette = colourSwatches[k]->palette();
    palette.setColor(QPalette::Window, ToQColor(editor_.shownColor(k, PaletteColor)));
    colourSwatches[k]->setPalette(palette);
  }
  // Guarded so that setting the box does not call onBoldToggled and write the bold value back.
  filling_ = true;
  boldCheck->setChecked(set.bold == 1);
  filling_ = false;
}

void EventColorDialog::onPreviewPressed(int y) {
  const int32_t category = GC::CategoryAt(y);
  // A negative category is a click below the rows, for example in the spare strip, and changes
  // nothing.
  if (category < 0) return;
  editor_.select(category);
  DrawPreview();
}

void EventColorDialog::onPreviewKey(int keyCode) {
  int32_t selected = editor_.selected();
  // When StepCategory refuses the step, the selection and the preview stay as they are.
  if (!GC::StepCategory(keyCode, selected)) return;
  editor_.select(selected);
  DrawPreview();
}

void EventColorDialog::pickRowColour(RowColour which) {
  if (!pickColour) return;
  const uint32_t shown = editor_.shownColor(which, PaletteColor);
  const std::array<int, 3> rgb{static_cast<int>(shown & 0xFF), static_cast<int>((shown >> 8) & 0xFF),
                               static_cast<int>((shown >> 16) & 0xFF)};
  if (const auto chosen = pickColour(this, rgb, Desktop().placement->cursorPos())) {
    // The colour shown, taken as it was, leaves the choice as it was: a
    // colour of the palette stays one.
    const auto picked = static_cast<uint32_t>((*chosen)[0] + 256 * (*chosen)[1] + 65536 * (*chosen)[2]);
    if (picked != shown) editor_.setColor(which, picked);
  }
  // Runs even when the pick is cancelled.
  DrawPreview();
}

void EventColorDialog::onBoldToggled() {
  if (filling_) return;
  editor_.setBold(boldCheck->isChecked() ? 1 : 0);
  DrawPreview();
}

void EventColorDialog::onShowIconsToggled() {
  // Unlike bold, the preview is redrawn even while filling, because the check box itself decides
  // whether paintRows lays rows out with icons.
  if (!filling_) editor_.setShowIcons(showIconsCheck->isChecked() ? 1 : 0);
  DrawPreview();
}

void EventColorDialog::resetCategory() {
  editor_.resetSelected();
  DrawPreview();
}

void EventColorDialog::restoreAllDefaults() {
  // If resetAll refuses, the loaded icon strip stays as well; otherwise the strip is cleared so
  // the built-in icons show.
  if (!editor_.resetAll()) return;
  iconStrip_ = QPixmap();
  DrawPreview();
}

void EventColorDialog::loadIcons() {
  DialogModule::FileDialogRecord record;
  // The filter is one NUL-separated pair of description and pattern, ending in a NUL.
  record.filter = std::string(GC::kIconFileFilter) + '\0' + GC::kIconFilePattern + '\0';
  record.initialDir = FromQ(QCoreApplication::applicationDirPath());
  if (!DialogModule::OpenFileDialog(record)) return;
  const std::string path = record.file;
  // Nothing changes unless the editor accepts the file; only then is it decoded for the preview.
  if (path.empty() || !editor_.loadIconStrip(path)) return;
  // A file that probes right but does not decode shows the built-in icons,
  // as the event list does with it.
  iconStrip_ = LoadIconStrip(path);
  DrawPreview();
}

void EventColorDialog::useBuiltInIcons() {
  editor_.useBuiltInIcons();
  // A null pixmap makes paintRows draw the built-in strip.
  iconStrip_ = QPixmap();
  DrawPreview();
}

void EventColorDialog::onOk() {
  editor_.commit();
  accept();
}

void EventColorDialog::onCancel() { reject(); }

bool EventColorDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release on one of the two swatches opens the picker, and that event is
  // consumed; every other event goes to QDialog.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (const RowColour k : {TextColour, BackColour}) {
      if (watched == colourSwatches[k]) {
        pickRowColour(k);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tesmiro::gui
