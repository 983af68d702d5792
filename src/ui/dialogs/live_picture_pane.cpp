/*
 * Keeps a live preview of the picture being edited. It builds a movie file from the dialog's
 * fields and the shared filter work area, loads it into a player widget, and paints guides,
 * anchors and handles on a transparent overlay above that player. MakePictPreview recomputes the
 * records and handles, sets pending_ and schedules writePicture. writePicture builds the file and,
 * when needed, loads it, setting loading_ until pictureArrived runs on load, on failure or on the
 * watch timeout; pictureArrived then writes again if more requests came meanwhile, so only one
 * load is ever in flight. Overlay mouse events drive editor_, whose field writes go back through
 * applyFieldWrites. Playback state lives in the play button's "tag" property.
 */
#include "ui/dialogs/live_picture_pane.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "compiler/live_picture_build.h"
#include "compiler/previews.h"
#include "platform/app_paths.h"
#include "project/filter_work_area.h"
#include "swf/swf_writer.h"
#include "ui/common/qt_text.h"
#include "ui/common/services.h"
#include "ui/player/flash_host.h"

namespace tesmiro::gui {
namespace {

using LivePicture::Scene;

// The two tags stored in the play button's "tag" property; playing() compares against kPlaying
// alone, so the two values must differ.
constexpr const char* kStopped = "1";
constexpr const char* kPlaying = "0";
constexpr const char* kPlayCaption = "＞";
constexpr const char* kStopCaption = "■";
// How long a load may stay silent before the next picture goes anyway.
constexpr int kLoadPatienceMs = 3000;
// A build of the preview window holds the writer; ask again after this.
constexpr int kBusyRetryMs = 250;

// Folds Qt modifiers into the mask bits that editor_.Press, DragTo and Release take; Shift with
// Ctrl held gives kShiftMask | kCtrlMask.
int ShiftOf(Qt::KeyboardModifiers m) {
  int shift = 0;
  if (m & Qt::ShiftModifier) shift |= kShiftMask;
  if (m & Qt::ControlModifier) shift |= kCtrlMask;
  if (m & Qt::AltModifier) shift |= kAltMask;
  return shift;
}

// Button bits as the mouse handlers take them: 1 left, 2 right, 4 middle.
int ButtonBits(Qt::MouseButtons b) {
  // Press and release pass e->button(), the one button that changed, while a move passes
  // e->buttons(), every button held; onPictureMouseMove tests bit 2 for a held right button.
  int bits = 0;
  if (b & Qt::LeftButton) bits |= 1;
  if (b & Qt::RightButton) bits |= 2;
  if (b & Qt::MiddleButton) bits |= 4;
  return bits;
}

// The range goes in before the value so that QScrollBar clamps the value to the new range; a
// changed value emits valueChanged, which repaints through the constructor's connections.
void ApplyRange(QScrollBar* bar, const LivePicture::ScrollRange& r) {
  bar->setRange(r.min, r.max);
  bar->setValue(r.value);
  bar->setEnabled(r.enabled);
}

// The inverse of ApplyRange, so UpdatePreviewScrollRanges starts from the bars as they stand.
LivePicture::ScrollRange RangeOf(const QScrollBar* bar) {
  return {bar->minimum(), bar->maximum(), bar->value(), bar->isEnabled()};
}

QPoint Q(LivePicture::PanePoint p) { return {p.x, p.y}; }

// Packs the stage background as 0xRRGGBB; red 255, green 128, blue 0 give 0xFF8000.
uint32_t StageColour(const ProjectSettings& stage) {
  return (uint32_t{stage.backgroundRed} << 16) | (uint32_t{stage.backgroundGreen} << 8) | stage.backgroundBlue;
}

}  // namespace

// The preview, scroll bars and corner box are children of parent, and the zoom controls are
// children of toolBox; no player is made here, and layoutIn places the widgets later.
LivePicturePane::LivePicturePane(PictureDialog& dialog, QWidget* parent, QWidget* toolBox)
    : QObject(parent), dialog_(dialog) {
  PictPreview = new QWidget(parent);
  PictPreview->setObjectName(QStringLiteral("PictPreview"));
  PictPreview->setAutoFillBackground(true);
  QPalette pal = PictPreview->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
  PictPreview->setPalette(pal);
  PictPreview->setFocusPolicy(Qt::ClickFocus);

  overlay = new PictureOverlay(*this, PictPreview);
  overlay->setObjectName(QStringLiteral("overlay"));

  playbackBar = new QWidget(PictPreview);
  playbackBar->setObjectName(QStringLiteral("playbackBar"));
  playbackBar->setAutoFillBackground(true);
  playButton = new QPushButton(ToQ(kPlayCaption), playbackBar);
  playButton->setObjectName(QStringLiteral("playButton"));
  // Starts stopped, so playing() is false until togglePlayback.
  playButton->setProperty("tag", QString::fromLatin1(kStopped));
  playButton->setGeometry(0, 0, 24, 20);
  frameSlider = new QScrollBar(Qt::Horizontal, playbackBar);
  frameSlider->setObjectName(QStringLiteral("frameSlider"));
  // One frame until onPlaybackTick learns the movie's total.
  frameSlider->setRange(1, 1);
  frameSlider->setPageStep(10);
  frameSlider->setGeometry(26, 2, 120, 16);
  frameLabel = new QLabel(QStringLiteral("1"), playbackBar);
  frameLabel->setObjectName(QStringLiteral("frameLabel"));
  frameLabel->setGeometry(150, 0, 44, 20);
  playbackBar->resize(196, 20);
  // Shown only while the movie-underneath box is checked, by setPaneVisible and
  // onMovieUnderneathToggled.
  playbackBar->hide();
  leftOutLabel = new QLabel(PictPreview);
  leftOutLabel->setObjectName(QStringLiteral("leftOutLabel"));
  leftOutLabel->setAutoFillBackground(true);
  // writePicture raises this label above the overlay, so presses have to pass through it to reach
  // the overlay.
  leftOutLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  leftOutLabel->hide();

  HScrollPict = new QScrollBar(Qt::Horizontal, parent);
  HScrollPict->setObjectName(QStringLiteral("HScrollPict"));
  VScrollPict = new QScrollBar(Qt::Vertical, parent);
  VScrollPict->setObjectName(QStringLiteral("VScrollPict"));
  // Empty and disabled until UpdatePreviewScrollRanges sets ranges from the view.
  for (QScrollBar* bar : {HScrollPict, VScrollPict}) {
    bar->setRange(0, 0);
    bar->setSingleStep(8);
    bar->setPageStep(64);
    bar->setEnabled(false);
  }
  // The corner between the scroll bars holds the box alone; its caption
  // is its tip.
  movieUnderneathCheck = new QCheckBox(parent);
  movieUnderneathCheck->setObjectName(QStringLiteral("movieUnderneathCheck"));
  movieUnderneathCheck->setToolTip(ToQ("下"));
  movieUnderneathCheck->setAccessibleName(movieUnderneathCheck->toolTip());

  zoomList = new QComboBox(toolBox);
  zoomList->setObjectName(QStringLiteral("zoomList"));
  zoomList->setEditable(true);
  zoomList->setInsertPolicy(QComboBox::NoInsert);
  // Presets only; applyZoom parses any typed text, and NoInsert keeps typed values out of the
  // list.
  for (const char* z : {"25%", "33%", "50%", "66%", "75%", "100%", "150%", "200%", "300%", "400%"})
    zoomList->addItem(z);
  zoomList->setEditText(QStringLiteral("100%"));
  actualSizeButton = new QPushButton(ToQ("原寸"), toolBox);
  actualSizeButton->setObjectName(QStringLiteral("actualSizeButton"));
  fitButton = new QPushButton(ToQ("全体"), toolBox);
  fitButton->setObjectName(QStringLiteral("fitButton"));
  // The dialog would make the first of them its default button: Return in
  // one of its boxes would start the picture's playback.
  for (QPushButton* button : {playButton, actualSizeButton, fitButton}) button->setAutoDefault(false);

  guideMenu = new QMenu(ToQ("ガイドメニュー"), parent);
  guideMenu->setObjectName(QStringLiteral("guideMenu"));
  showAnchorPositionsAction = guideMenu->addAction(ToQ("アンカーの座標を表示(&P)"));
  showAnchorPositionsAction->setObjectName(QStringLiteral("showAnchorPositionsAction"));
  curvedGuideAction = guideMenu->addAction(ToQ("ガイドを曲線にする(&C)"));
  curvedGuideAction->setObjectName(QStringLiteral("curvedGuideAction"));
  clearAnchorsAction = guideMenu->addAction(ToQ("アンカーを全て削除(&D)"));
  clearAnchorsAction->setObjectName(QStringLiteral("clearAnchorsAction"));
  showAnchorPositionsAction->setCheckable(true);
  curvedGuideAction->setCheckable(true);

  playbackTimer.setObjectName(QStringLiteral("playbackTimer"));
  connect(&playbackTimer, &QTimer::timeout, this, &LivePicturePane::onPlaybackTick);
  // The zero-delay single shot puts writePicture on the event loop, so several rebuild requests
  // made in one pass end in a single write.
  writeSoon_.setSingleShot(true);
  connect(&writeSoon_, &QTimer::timeout, this, &LivePicturePane::writePicture);
  // Ends the wait for a player that stays silent, through pictureArrived.
  loadWatch_.setSingleShot(true);
  connect(&loadWatch_, &QTimer::timeout, this, &LivePicturePane::pictureArrived);
  busyRetry_.setSingleShot(true);
  connect(&busyRetry_, &QTimer::timeout, this, &LivePicturePane::writePicture);

  // Scrolling moves the player and repaints the overlay only; the picture is not rebuilt.
  connect(HScrollPict, &QScrollBar::valueChanged, this, [this] { DrawPreview(1); });
  connect(VScrollPict, &QScrollBar::valueChanged, this, [this] { DrawPreview(1); });
  connect(frameSlider, &QScrollBar::valueChanged, this, &LivePicturePane::onFrameSliderChanged);
  connect(playButton, &QPushButton::clicked, this, &LivePicturePane::togglePlayback);
  connect(movieUnderneathCheck, &QCheckBox::clicked, this, &LivePicturePane::onMovieUnderneathToggled);
  // activated covers a pick from the list, returnPressed covers typed text.
  connect(zoomList, qOverload<int>(&QComboBox::activated), this, &LivePicturePane::applyZoom);
  connect(zoomList->lineEdit(), &QLineEdit::returnPressed, this, &LivePicturePane::applyZoom);
  connect(actualSizeButton, &QPushButton::clicked, this, &LivePicturePane::zoomToActualSize);
  connect(fitButton, &QPushButton::clicked, this, &LivePicturePane::fitToPane);

  // Set up front so reset() can remove the file even before any rebuild.
  previewTempPath_ = (GUICore::GetPreviewFolder() / LivePicture::kPictureFile).string();
}

LivePicturePane::~LivePicturePane() = default;

player::FlashHost* LivePicturePane::ensureHost() {
  // A web player is made the first time the pane shows: a dialog whose pane
  // stays collapsed starts none.
  if (flashHost) return flashHost;
  // Made lazily. The overlay and playback bar are raised over the new player so they stay on top.
  flashHost = player::CreateFlashHost(PictPreview);
  flashHost->setObjectName(QStringLiteral("flashHost"));
  // The overlay takes every press; the player itself never sees the mouse.
  flashHost->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Zero size until DrawPreview gives it the stage rectangle.
  flashHost->setGeometry(0, 0, 0, 0);
  flashHost->show();
  overlay->raise();
  playbackBar->raise();
  // Both loaded and loadFailed end the wait through pictureArrived; only a successful load counts
  // in loaded_ and emits pictureLoaded.
  connect(flashHost, &player::FlashHost::loaded, this, [this](int) {
    ++loaded_;
    pictureArrived();
    emit pictureLoaded();
  });
  connect(flashHost, &player::FlashHost::loadFailed, this, [this](const QString&) { pictureArrived(); });
  return flashHost;
}

void LivePicturePane::replaceFailedHost() {
  // A player whose start failed fails every picture after it; a new one
  // may start (the window's files may have come meanwhile).
  delete flashHost;
  flashHost = nullptr;
  // The new player takes the stage colour again, and DrawPreview gives it its geometry, since it
  // starts at zero size.
  ensureHost()->setBackgroundColor(StageColour(dialog_.stageInfo()));
  DrawPreview(1);
}

// ---- rebuilding ----------------------------------------------------------------

void LivePicturePane::MakePictPreview(bool useCache, bool keepHandles) {
  // Taken afresh before the early return, so reset() and writePicture use the current preview
  // folder even when no rebuild follows.
  previewTempPath_ = (GUICore::GetPreviewFolder() / LivePicture::kPictureFile).string();
  // Returns while hidden, when re-entered (guard_, also set by applyFieldWrites) or while the
  // dialog fills its boxes.
  if (!paneVisible() || guard_ || dialog_.isFilling()) return;
  guard_ = true;
  const int op = dialog_.operatedImage();
  const GUICore::FilterWorkArea& area = GUICore::WorkArea();
  // Records for the start and end filter states; OperatedRecord picks the operated image's record
  // for the editor.
  const LivePicture::PreviewRecords records =
      LivePicture::BuildPreviewRecords(dialog_.pictureFields(), area.states[GUICore::FilterWorkArea::kStart],
                                       area.states[GUICore::FilterWorkArea::kEnd], op, dialog_.onlyOperated());
  editor_.operated = LivePicture::OperatedRecord(records, op);
  // A real-time drag passes keepHandles so the handles being dragged are not recomputed from the
  // fields it has just written.
  if (!keepHandles) ComputeHandles();
  const ProjectSettings stage = dialog_.stageInfo();
  ensureHost()->setBackgroundColor(StageColour(stage));
  timerInterval_ = LivePicture::TimerInterval(
      LivePicture::PictureMoves(editor_.operated, movieUnderneathCheck->isChecked()), stage.frameRate);
  // Reapplies the stored on/off state with the new interval; an interval of 0 stops the timer.
  setTimerEnabled(timerEnabled_);
  // The movie follows when the player is ready for it, with the fields as
  // they are then.
  pending_ = true;
  // Requests merged before one write combine by AND: if any of them asked for no cache (a double
  // click), the write skips the cache.
  pendingUseCache_ = pendingUseCache_ && useCache;
  // While a load is in flight, pictureArrived starts the write instead.
  if (!loading_) writeSoon_.start(0);
  dialog_.showOperatedImage(op);
  guard_ = false;
  DrawPreview(1);
}

void LivePicturePane::writePicture() {
  if (!pending_) return;
  pending_ = false;
  // pending_ is already cleared here, and the next MakePictPreview sets it again.
  if (!paneVisible() || dialog_.isFilling()) return;  // the next rebuild writes it
  // A player whose start failed is replaced before building, so the new picture has a live player
  // to go to.
  if (ensureHost()->startFailed()) replaceFailedHost();
  const GUICore::FilterWorkArea& area = GUICore::WorkArea();
  LivePicture::BuildRequest r;
  r.fields = dialog_.pictureFields();
  r.startFilters = area.states[GUICore::FilterWorkArea::kStart];
  r.endFilters = area.states[GUICore::FilterWorkArea::kEnd];
  r.operatedImage = dialog_.operatedImage();
  r.onlyOperated = dialog_.onlyOperated();
  r.withMovie = movieUnderneathCheck->isChecked();
  r.playing = playing();
  r.frame = frameSlider->value();
  r.useCache = pendingUseCache_;
  r.stage = dialog_.stageInfo();
  r.path = previewTempPath_;
  // Later writes use the cache unless a request turns it off again.
  pendingUseCache_ = true;
  const LivePicture::BuildOutcome out = LivePicture::BuildLivePicture(r);
  if (out.status == LivePicture::BuildStatus::Changed || out.status == LivePicture::BuildStatus::Unchanged) {
    // The label changes only when a picture exists; Busy and Failed leave the previous text.
    leftOutLabel->setToolTip(ToQ(out.leftOut));  // whole; the label shows what fits
    fitLeftOutLine();
    leftOutLabel->setVisible(!out.leftOut.empty());
    leftOutLabel->raise();
  }
  switch (out.status) {
    case LivePicture::BuildStatus::Busy:
      // Keeps the request and its cache choice, so the retry builds what this call would have
      // built.
      pending_ = true;
      pendingUseCache_ = r.useCache;
      busyRetry_.start(kBusyRetryMs);
      return;
    case LivePicture::BuildStatus::Failed:
      // The last picture would look current: the stage says why there is
      // none until one is written again.
      flashHost->release();
      flashHost->showFailure(GUICore::GetPreviewFolder() == AppPaths::kNoScratch
                                 ? ToQ(AppPaths::kNoScratchText)
                                 : ToQ(GUICore::PreviewWriteFailureText(previewTempPath_)));
      return;
    case LivePicture::BuildStatus::Unchanged:
      // An unchanged file the player already holds is not loaded again; a player without it, such
      // as one just made by replaceFailedHost, still loads it.
      if (QFileInfo(flashHost->moviePath()) == QFileInfo(QString::fromStdString(previewTempPath_))) return;
      break;
    case LivePicture::BuildStatus::Changed:
      break;
  }
  // Counts the loads started; loadWatch_ ends the wait after kLoadPatienceMs even if no signal
  // comes.
  ++written_;
  loading_ = true;
  loadWatch_.start(kLoadPatienceMs);
  flashHost->loadMovie(QString::fromStdString(previewTempPath_));
}

// Reached from loaded, loadFailed and the loadWatch_ timeout; it picks up requests that came
// during the load.
void LivePicturePane::pictureArrived() {
  loading_ = false;
  loadWatch_.stop();
  if (pending_) writeSoon_.start(0);
}

void LivePicturePane::reset() {
  std::error_code ec;
  // The error_code overload reports a failed removal in ec instead of throwing; the failure is
  // then ignored.
  if (!previewTempPath_.empty()) std::filesystem::remove(previewTempPath_, ec);
  SWFMakeCore::ClearMovieCache();
  editor_.Reset();
  // With the cache cleared and pendingUseCache_ false, the next write builds from scratch.
  pendingUseCache_ = false;
}

void LivePicturePane::ComputeHandles() {
  const LivePicture::PictureFields f = dialog_.pictureFields();
  const GUICore::FilterWorkArea& area = GUICore::WorkArea();
  LivePicture::HandleSource s;
  // Gathers the fields, guide state and anchors that editor_.ComputeHandles needs to place the
  // handles.
  s.paneVisible = paneVisible();
  s.itemId = f.itemId;
  s.guideEditing = dialog_.guideEditing();
  s.motion = dialog_.motionShown();
  s.guideMode = area.guideMode;
  s.anchors = area.anchors;
  s.drawX = f.drawX;
  s.drawY = f.drawY;
  s.moveX = f.moveX;
  s.moveY = f.moveY;
  editor_.ComputeHandles(s, sizes());
}

LivePicture::MaterialSizeFn LivePicturePane::sizes() const {
  // Captures this, so the function is valid only while the pane lives.
  return [this](int32_t id) { return dialog_.materialSize(id); };
}

void LivePicturePane::applyFieldWrites(const LivePicture::FieldWrites& writes) {
  GUICore::FilterWorkArea& area = GUICore::WorkArea();
  if (writes.guideMode) area.guideMode = *writes.guideMode;
  if (writes.anchors) area.anchors = *writes.anchors;
  // With guard_ set, MakePictPreview returns at once, so these box writes cannot start a rebuild
  // from inside a mouse handler.
  guard_ = true;
  for (const auto& [box, text] : writes.texts) dialog_.writeBox(box, text);
  guard_ = false;
}

// ---- painting and the view ----------------------------------------------------

LivePicture::PaneView LivePicturePane::paneView() const {
  const ProjectSettings stage = dialog_.stageInfo();
  LivePicture::PaneView v;
  // Another timeline's stage may be larger than the one the zoom was chosen
  // for: the view stays within its limit all the same.
  v.zoom = LivePicture::ClampZoom(zoom_, stage.width, stage.height);
  v.stageWidth = stage.width;
  v.stageHeight = stage.height;
  // The pane size and scroll positions complete one snapshot; placement and both coordinate
  // conversions all read it.
  v.paneWidth = PictPreview->width();
  v.paneHeight = PictPreview->height();
  v.hScroll = HScrollPict->value();
  v.vScroll = VScrollPict->value();
  return v;
}

// Pane pixels to stage twips under the current zoom and scroll.
LivePicture::TwipPoint LivePicturePane::PosScrToTwip(double x, double y) const {
  return LivePicture::PosScrToTwip(paneView(), x, y);
}

LivePicture::PanePoint LivePicturePane::PosTwipToScr(double tx, double ty) const {
  return LivePicture::PosTwipToScr(paneView(), tx, ty);
}

void LivePicturePane::DrawPreview(int mode) {
  (void)mode;  // the player paints the stage, the pane's background the rest
  if (!paneVisible()) return;
  ensureHost();
  const LivePicture::PaneView view = paneView();
  const LivePicture::StageRect r = LivePicture::StagePlacement(view);
  // Negative sizes become 0; the geometry is set only when it differs, so an unmoved player is not
  // resized on every tick.
  const QRect place(r.left, r.top, std::max(0, r.width()), std::max(0, r.height()));
  if (flashHost->geometry() != place) flashHost->setGeometry(place);
  // Rebuilds scene_, which the overlay paints on its next update.
  scene_ = editor_.DrawGuideAndHandles(view, true, dialog_.guideEditing(), dialog_.motionShown(),
                                       GUICore::WorkArea().guideMode, showAnchorPositionsAction->isChecked());
  overlay->raise();
  playbackBar->raise();
  overlay->update();
}

void LivePicturePane::UpdatePreviewScrollRanges() {
  if (!paneVisible()) return;
  LivePicture::ScrollRange h = RangeOf(HScrollPict), v = RangeOf(VScrollPict);
  // Stops when the ranges are unchanged, so an unchanged view does not set the bars again.
  if (!LivePicture::UpdatePreviewScrollRanges(paneView(), h, v)) return;
  ApplyRange(HScrollPict, h);
  ApplyRange(VScrollPict, v);
}

void LivePicturePane::layoutIn(const QRect& area) {
  // Reserves one scroll-bar width at the right and bottom; with an area of 400×300 and sb 16, the
  // preview is 384×284 and the corner box sits at (384,284) with size 16×16.
  const int sb = PictPreview->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int w = std::max(0, area.width() - sb), h = std::max(0, area.height() - sb);
  PictPreview->setGeometry(area.x(), area.y(), w, h);
  overlay->setGeometry(0, 0, w, h);
  HScrollPict->setGeometry(area.x(), area.y() + h, w, sb);
  VScrollPict->setGeometry(area.x() + w, area.y(), sb, h);
  movieUnderneathCheck->setGeometry(area.x() + w, area.y() + h, sb, sb);
  // Bottom-right corner, clamped at 0 when the pane is smaller than the bar.
  playbackBar->move(std::max(0, w - playbackBar->width()), std::max(0, h - playbackBar->height()));
  leftOutLabel->setGeometry(0, 0, w, 18);
  fitLeftOutLine();
  // One page is the visible pane size, at least 1.
  HScrollPict->setPageStep(std::max(1, w));
  VScrollPict->setPageStep(std::max(1, h));
}

void LivePicturePane::fitLeftOutLine() {
  // The tooltip holds the full text and the label shows the part that fits its current width, so
  // this runs after width or text changes.
  leftOutLabel->setText(
      leftOutLabel->fontMetrics().elidedText(leftOutLabel->toolTip(), Qt::ElideRight, leftOutLabel->width()));
}

void LivePicturePane::setPaneVisible(bool visible) {
  // Hiding PictPreview makes paneVisible() false, which stops drawing, rebuilds and writes.
  for (QWidget* w : {PictPreview, static_cast<QWidget*>(HScrollPict), static_cast<QWidget*>(VScrollPict),
                     static_cast<QWidget*>(movieUnderneathCheck)})
    w->setVisible(visible);
  playbackBar->setVisible(visible && movieUnderneathCheck->isChecked());
}

bool LivePicturePane::paneVisible() const { return !PictPreview->isHidden(); }

void LivePicturePane::focusPicture() {
  // The overlay takes focus, so keys go to the picture rather than to a dialog box.
  if (paneVisible()) overlay->setFocus(Qt::OtherFocusReason);
}

// ---- zoom, playback, guide menu ---------------------------------------------------

void LivePicturePane::applyZoom() {
  const ProjectSettings stage = dialog_.stageInfo();
  // The typed text is parsed and limited for this stage, then written back in the accepted form;
  // the ranges follow before drawing so placement uses them.
  const LivePicture::ZoomChoice c =
      LivePicture::ZoomFromText(FromQ(zoomList->currentText()), stage.width, stage.height);
  zoom_ = c.zoom;
  zoomList->setEditText(ToQ(c.text));
  UpdatePreviewScrollRanges();
  DrawPreview(0);
}

void LivePicturePane::zoomToActualSize() {
  zoomList->setEditText(QStringLiteral("100%"));
  applyZoom();
  // Focus leaves the zoom box's edit field for the tool box.
  if (zoomList->parentWidget() && !zoomList->parentWidget()->isHidden()) zoomList->parentWidget()->setFocus();
}

void LivePicturePane::fitToPane() {
  const ProjectSettings stage = dialog_.stageInfo();
  const auto text = LivePicture::FitZoomText(PictPreview->width(), PictPreview->height(), stage.width, stage.height);
  // With no fitting zoom, the zoom stays unchanged, but focus still moves.
  if (text) {
    zoomList->setEditText(ToQ(*text));
    applyZoom();
  }
  if (zoomList->parentWidget() && !zoomList->parentWidget()->isHidden()) zoomList->parentWidget()->setFocus();
}

bool LivePicturePane::playing() const { return playButton->property("tag").toString() == QLatin1String(kPlaying); }

void LivePicturePane::togglePlayback() {
  if (!playing()) {
    playButton->setProperty("tag", QString::fromLatin1(kPlaying));
    playButton->setText(ToQ(kStopCaption));
    // A picture that is the same playing or stopped (a SWF 4 one carries no
    // frame of its own) is not loaded again: the movie underneath, held at
    // the readout's frame, is told to go on from there.
    if (flashHost && movieUnderneathCheck->isChecked()) flashHost->play();
  } else {
    playButton->setProperty("tag", QString::fromLatin1(kStopped));
    playButton->setText(ToQ(kPlayCaption));
  }
  // Rebuilds so the written picture carries the new playing state in r.playing.
  MakePictPreview(true, false);
  focusPicture();
}

void LivePicturePane::onFrameSliderChanged() {
  frameLabel->setText(QString::number(frameSlider->value()));
  // While playing, onPlaybackTick sets the slider from the movie; only a change made while stopped
  // rebuilds at the chosen frame.
  if (!playing()) {
    MakePictPreview(true, false);
    focusPicture();
  }
}

void LivePicturePane::onMovieUnderneathToggled() {
  playbackBar->setVisible(movieUnderneathCheck->isChecked() && paneVisible());
  // Rebuilds with or without the movie underneath, as the box now says.
  MakePictPreview(true, false);
  focusPicture();
}

void LivePicturePane::popUpGuideMenu(const QPoint& globalPos) {
  // Mirrors the work area: the curved entry is checked exactly when guideMode is 2.
  curvedGuideAction->setChecked(GUICore::WorkArea().guideMode == 2);
  const bool showing = showAnchorPositionsAction->isChecked();
  const bool curve = curvedGuideAction->isChecked();
  // A real menu toggles a checkable entry itself, a test's double does
  // not: the states are set from what they were before.
  QAction* chosen = Desktop().popups->exec(guideMenu, globalPos, nullptr);
  showAnchorPositionsAction->setChecked(showing);
  curvedGuideAction->setChecked(curve);
  if (chosen == showAnchorPositionsAction && paneVisible()) {
    showAnchorPositionsAction->setChecked(!showing);
    DrawPreview(1);
    focusPicture();
  } else if (chosen == curvedGuideAction && paneVisible()) {
    curvedGuideAction->setChecked(!curve);
    // Turning the curve on sets guideMode to 2, turning it off sets 1.
    GUICore::WorkArea().guideMode = curve ? 1 : 2;
    dialog_.markChanged();
    DrawPreview(1);
    focusPicture();
  } else if (chosen == clearAnchorsAction) {
    // Nothing to clear: returns without writing fields or marking a change.
    if (!editor_.ClearAnchors()) return;
    applyFieldWrites(editor_.ApplyDragToFields(dialog_.guideEditing(), dialog_.operatedImage(),
                                               GUICore::WorkArea().guideMode, sizes()));
    DrawPreview(1);
    focusPicture();
    dialog_.markChanged();
  }
}

void LivePicturePane::setTimerEnabled(bool enabled) {
  // The flag is stored even when the interval is 0, so MakePictPreview can reapply it; start()
  // restarts the count, so it is called only when the timer is idle or the interval changed.
  timerEnabled_ = enabled;
  if (enabled && timerInterval_ > 0) {
    if (!playbackTimer.isActive() || playbackTimer.interval() != timerInterval_) playbackTimer.start(timerInterval_);
  } else {
    playbackTimer.stop();
  }
}

void LivePicturePane::onPlaybackTick() {
  DrawPreview(1);
  // Frames are tracked only with the movie underneath shown.
  if (!flashHost || !movieUnderneathCheck->isChecked()) return;
  if (!playing()) {
    holdUnderneath();
    return;
  }
  // A total of 0 means the player cannot report frames; the slider is then disabled and reset to
  // 1.
  const int total = flashHost->capabilities().testFlag(player::FlashCapability::FrameReports)
                        ? flashHost->totalFrames()
                        : 0;
  if (total != 0) {
    if (!frameSlider->isEnabled()) frameSlider->setEnabled(true);
    if (frameSlider->maximum() != total) frameSlider->setMaximum(total);
    // frameNum is zero-based and the slider one-based: frame 0 shows as 1.
    frameSlider->setValue(flashHost->frameNum() + 1);
  } else if (frameSlider->isEnabled()) {
    frameSlider->setEnabled(false);
    frameSlider->setValue(1);
  }
}

void LivePicturePane::holdUnderneath() {
  // The picture asks the movie underneath to stop at the chosen frame once
  // it has loaded, which a player may miss (and a SWF 4 picture cannot
  // ask): the reporter takes it there.
  const player::FlashCapabilities caps = flashHost->capabilities();
  // Needs both seeking and frame reports, and skips while loading or before the movie reports a
  // frame.
  if (!caps.testFlag(player::FlashCapability::Seek) || !caps.testFlag(player::FlashCapability::FrameReports)) return;
  const int frame = flashHost->frameNum();
  if (loading_ || frame < 0 || flashHost->totalFrames() < 1) return;
  // With the slider at 50 and 30 frames, wanted is 30 and the seek goes to index 29; no seek is
  // made when already there and stopped.
  const int wanted = std::min(frameSlider->value(), flashHost->totalFrames());
  if (frame + 1 != wanted || flashHost->isPlaying()) flashHost->gotoFrame(wanted - 1);
}

// ---- the mouse ---------------------------------------------------------------------

void LivePicturePane::onPictureMouseDown(int button, int shift, int x, int y) {
  (void)button;
  const LivePicture::TwipPoint m = PosScrToTwip(x, y);
  // A press that no move came before finds its point here.
  if (!editor_.mouseDown()) editor_.Hover(m, paneView().zoom);
  editor_.Press(m, dialog_.guideEditing(), shift);
  // The playback timer stays off for the whole drag and is turned back on at mouse up.
  setTimerEnabled(false);
}

void LivePicturePane::onPictureMouseMove(int buttons, int shift, int x, int y) {
  const LivePicture::TwipPoint m = PosScrToTwip(x, y);
  if (!editor_.mouseDown()) {
    const int before = editor_.hover();
    const int hover = editor_.Hover(m, paneView().zoom);
    // A positive hover is a grabbed item; the cursor shows it can be moved.
    overlay->setCursor(hover > 0 ? Qt::SizeAllCursor : Qt::ArrowCursor);
    // The coordinates follow the point under the pointer.
    if (hover != before && showAnchorPositionsAction->isChecked()) DrawPreview(1);
    return;
  }
  // DragTo returns false when nothing moved, and then nothing is written or repainted.
  if (!editor_.DragTo(m, dialog_.guideEditing(), (buttons & 2) != 0, shift)) return;
  // In real time the fields and picture follow the drag; otherwise they change only at mouse up.
  if (dialog_.realTime()) {
    applyFieldWrites(editor_.ApplyDragToFields(dialog_.guideEditing(), dialog_.operatedImage(),
                                               GUICore::WorkArea().guideMode, sizes()));
    MakePictPreview(true, true);
  }
  DrawPreview(1);
  setTimerEnabled(false);
}

void LivePicturePane::onPictureMouseUp(int button, int shift, int x, int y) {
  // A change is marked only when a press was in progress; the release is processed in either case.
  if (editor_.mouseDown()) dialog_.markChanged();
  setTimerEnabled(true);
  const LivePicture::TwipPoint m = PosScrToTwip(x, y);
  editor_.Release(m, dialog_.guideEditing(), button == 2, shift);
  applyFieldWrites(editor_.ApplyDragToFields(dialog_.guideEditing(), dialog_.operatedImage(),
                                             GUICore::WorkArea().guideMode, sizes()));
  MakePictPreview(true, false);
  DrawPreview(0);
}

// Rebuilds without the cache.
void LivePicturePane::onPictureDoubleClick() { MakePictPreview(false, false); }

// ---- the overlay ---------------------------------------------------------------------

PictureOverlay::PictureOverlay(LivePicturePane& pane, QWidget* parent) : QWidget(parent), pane_(pane) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  // Mouse tracking sends moves with no button held, which hover needs.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void PictureOverlay::paintEvent(QPaintEvent*) {
  const Scene& s = pane_.scene();
  QPainter p(this);
  // Black over a white halo reads on every picture.
  const QPen halo(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  // Every white halo is drawn before any black line, so crossing lines keep their black over the
  // other's halo.
  for (const Scene::Line& l : s.lines) {
    p.setPen(halo);
    p.drawLine(Q(l.from), Q(l.to));
  }
  QPainterPath curve;
  if (s.bezier.size() >= 4) {
    curve.moveTo(Q(s.bezier[0]));
    // After the first point, each group of three points makes one cubic segment: 7 points give 2
    // segments, fewer than 4 give no curve, and leftover points are ignored.
    for (size_t j = 0; j + 3 < s.bezier.size(); j += 3)
      curve.cubicTo(Q(s.bezier[j + 1]), Q(s.bezier[j + 2]), Q(s.bezier[j + 3]));
    p.setPen(halo);
    p.drawPath(curve);
  }
  for (const Scene::Line& l : s.lines) {
    p.setPen(QPen(Qt::black, 1, l.dotted ? Qt::DotLine : Qt::SolidLine));
    p.drawLine(Q(l.from), Q(l.to));
  }
  if (!curve.isEmpty()) {
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(curve);
  }
  p.setPen(Qt::NoPen);
  for (const LivePicture::PanePoint& a : s.anchors) {
    const int r = LivePicture::kAnchorRadius;
    p.setBrush(Qt::white);
    // A white disc one pixel larger rings each anchor.
    p.drawEllipse(Q(a), r + 1, r + 1);
    p.setBrush(ToQColor(LivePicture::kAnchorColor));
    p.drawEllipse(Q(a), r, r);
  }
  for (const Scene::Box& b : s.handles) {
    const QRect box(QPoint(b.left, b.top), QPoint(b.right, b.bottom));
    // A one-pixel white border around each black handle.
    p.fillRect(box.adjusted(-1, -1, 1, 1), Qt::white);
    p.fillRect(box, Qt::black);
  }
  if (s.label) {
    const Scene::Box& b = s.label->box;
    p.fillRect(QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom)), ToQColor(LivePicture::kLabelColor));
    p.setPen(Qt::black);
    p.setFont(PanelFont(8));
    const QFontMetrics fm(p.font());
    const QPoint o = Q(s.label->origin);
    // The first baseline is at the origin plus the ascent, and the second is one line height below
    // it.
    p.drawText(o.x(), o.y() + fm.ascent(), ToQ(s.label->xLine));
    p.drawText(o.x(), o.y() + fm.ascent() + fm.height(), ToQ(s.label->yLine));
  }
}

void PictureOverlay::mousePressEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  pane_.onPictureMouseDown(ButtonBits(e->button()), ShiftOf(e->modifiers()), at.x(), at.y());
}

void PictureOverlay::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  pane_.onPictureMouseMove(ButtonBits(e->buttons()), ShiftOf(e->modifiers()), at.x(), at.y());
}

void PictureOverlay::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint at = e->position().toPoint();
  pane_.onPictureMouseUp(ButtonBits(e->button()), ShiftOf(e->modifiers()), at.x(), at.y());
}

void PictureOverlay::mouseDoubleClickEvent(QMouseEvent*) {
  // A double click stands in for the second press: the rebuild starts afresh.
  pane_.onPictureDoubleClick();
}

}  // namespace tesmiro::gui
