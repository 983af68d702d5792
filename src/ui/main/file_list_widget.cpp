/*
 * Adapts the core's file list plan to Qt: FileListWidget installs a FileListModule view for as
 * long as it lives, reports its size to the core, and paints the rows, empty hint and drop marker
 * the core planned into that view. It also keeps the two scroll bars in step with the core's
 * scroll state. Mouse, key, focus and drop events become button and shift bit codes and go to the
 * owning FileListArea. Scroll bar moves go back to the core through SetScrollTop and SetHScroll,
 * except while syncScrollBars writes the bars itself. FileListHeader paints the header the core
 * plans for the current horizontal scroll, with an optional sort frame, and reports only its mouse
 * releases.
 */
#include "ui/main/file_list_widget.h"

#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>

#include "project/file_list_view.h"
#include "project/list_models.h"
#include "project/preferences.h"
#include "ui/common/icon_strip.h"
#include "ui/common/qt_text.h"
#include "ui/main/file_list_area.h"
#include "ui/main/list_input.h"

namespace tesmiro::gui {
namespace {

namespace FL = FileListModule;

// The point size of both the list's and the header's font; the measure callback and the painting
// use that font's metrics.
constexpr int kPointSize = 9;

// One pressed or released button as a bit: 1 left, 2 right, 4 middle, 0 for any other button.
int Buttons(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

// The held buttons ORed into the same bits, e.g. left and middle held give 1 | 4 = 5; move events
// use this overload because they carry no single button.
int Buttons(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) | (buttons & Qt::MiddleButton ? 4 : 0);
}

// Modifier bits in the masks the handlers test; any other modifier is dropped.
int Shift(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? kShiftMask : 0) | (m & Qt::ControlModifier ? kCtrlMask : 0) |
         (m & Qt::AltModifier ? kAltMask : 0);
}

QPoint Pos(const QMouseEvent* e) { return PixelAt(e->position()); }

// `top` is the top of the text line: the ascent is added because drawText takes the baseline.
void Text(QPainter& p, const QFontMetrics& fm, int x, int top, const std::string& text) {
  p.drawText(x, top + fm.ascent(), ToQ(text));
}

}  // namespace

// The list takes over the view as the core left it before the window.
FileListWidget::FileListWidget(FileListArea* owner, QWidget* parent)
    : QWidget(parent), owner_(owner), view_(FL::CurrentView()), viewInstalled_(view_) {
  // view_ is declared before viewInstalled_, so it is built from CurrentView() before the scope
  // installs it.
  setObjectName("PictFileList");
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  // Qt skips erasing the background; paintEvent fills the strip right of the rows and the areas
  // the plan names itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(ListFont(kPointSize));
  // The callback keeps a copy of the metrics taken now, so the core measures with this font even
  // if the widget's font changes later.
  view_.measure = [fm = QFontMetrics(font())](std::string_view text) { return fm.horizontalAdvance(ToQ(text)); };
}

FileListWidget::~FileListWidget() = default;

void FileListWidget::attachScrollBars(QScrollBar* vertical, QScrollBar* horizontal) {
  vertical_ = vertical;
  horizontal_ = horizontal;
  // Each arrow click on the horizontal bar moves it by 8.
  horizontal_->setSingleStep(8);
  // User scrolling goes to the core; syncing_ keeps the values syncScrollBars writes from being
  // sent back.
  connect(vertical_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!syncing_) FL::SetScrollTop(v);
  });
  connect(horizontal_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!syncing_) FL::SetHScroll(v);
  });
  // Attaching the bars changes the rows' width and the reserved bar height, so the core is told
  // the view size again.
  updateViewSize();
}

int FileListWidget::rowsWidth() const {
  // E.g. a width of 300 with a 17-pixel bar gives 283; the result is never below 0.
  const int bar = vertical_ ? vertical_->sizeHint().width() : 0;
  return std::max(0, width() - bar);
}

void FileListWidget::updateViewSize() {
  // Without a horizontal bar yet, 16 pixels are reserved for it.
  const int barHeight = horizontal_ ? horizontal_->sizeHint().height() : 16;
  FL::SetViewSize(rowsWidth(), height(), barHeight);
}

void FileListWidget::syncScrollBars() {
  // Nothing is done until both bars are attached.
  if (!vertical_ || !horizontal_) return;
  const auto& bars = view_.bars;
  const auto& list = FL::Current();
  // setRange and setValue emit valueChanged, so syncing_ is held around all the writes.
  syncing_ = true;
  vertical_->setRange(1, bars.vMax);
  vertical_->setPageStep(bars.vLargeChange);
  vertical_->setEnabled(bars.vEnabled);
  vertical_->setValue(list.scrollTop);
  // The maximum is raised to the current hScroll so that setValue is not clamped below the core's
  // value.
  horizontal_->setRange(0, std::max(bars.hMax, list.hScroll));
  horizontal_->setPageStep(bars.hLargeChange);
  horizontal_->setValue(list.hScroll);
  horizontal_->setVisible(bars.hVisible);
  syncing_ = false;
}

void FileListWidget::paintEvent(QPaintEvent*) {
  // The bars are synced at every paint, so they follow whatever the core last planned.
  syncScrollBars();
  const auto& paint = view_.paint;
  const int w = rowsWidth();
  QPainter p(this);
  const QFontMetrics fm(font());
  const QColor window = ToQColor(FL::kSysWindow);
  const QColor text = ToQColor(FL::kSysWindowText);
  // The strip under the vertical bar, right of the rows.
  if (w < width()) p.fillRect(w, 0, width() - w, height(), window);

  // No rows: the whole rows area takes the window colour, with the empty hint only when the plan
  // asks for it.
  if (paint.content != FL::FileListPaint::Content::Rows) {
    p.fillRect(0, 0, w, height(), window);
    if (paint.content == FL::FileListPaint::Content::EmptyHint) {
      QFont bold = font();
      bold.setBold(true);
      p.setFont(bold);
      p.setPen(text);
      p.drawText(30, 30 + QFontMetrics(bold).ascent(), ToQ(FL::kEmptyHint));
      // A shadow rectangle one pixel up and left, then the frame in the text colour over it.
      p.setPen(ToQColor(FL::kHintShadow));
      p.drawRect(19, 19, 200, 30);
      p.setPen(text);
      p.drawRect(20, 20, 200, 30);
    }
    return;
  }

  // Each row: background, id text, first rule, kind text, second rule, then the tree column at
  // treeX with expander, icon and caption.
  for (const auto& row : paint.rows) {
    const QColor fore = ToQColor(row.fore);
    p.fillRect(0, row.y, w, FL::kRowHeight, ToQColor(row.back));
    p.setPen(fore);
    if (!row.idText.empty()) Text(p, fm, row.x0, row.y + FL::kTextTop, row.idText);
    p.drawLine(row.x0 + FL::kFirstRuleX, row.y, row.x0 + FL::kFirstRuleX, row.y + FL::kRowHeight - 1);
    if (!row.kindText.empty()) Text(p, fm, row.x0 + FL::kKindTextX, row.y + FL::kTextTop, row.kindText);
    p.drawLine(row.x0 + FL::kSecondRuleX, row.y, row.x0 + FL::kSecondRuleX, row.y + FL::kRowHeight - 1);
    const int x = row.treeX;
    // A nonzero expander draws a box with a minus; a negative one adds the vertical stroke that
    // makes it a plus.
    if (row.expander != 0) {
      p.drawRect(x, row.y + 4, 8, 8);
      p.drawLine(x + 2, row.y + 8, x + 6, row.y + 8);
      if (row.expander < 0) p.drawLine(x + 4, row.y + 6, x + 4, row.y + 10);
    }
    // iconCell below 0 means no icon; otherwise it picks a kIconSize-wide cell of the strip, e.g.
    // cell 3 starts at 3 * kIconSize.
    if (row.iconCell >= 0) {
      // The strip both lists share (the user's, when the preferences name one).
      p.drawPixmap(x + FL::kIconOffset, row.y, IconStrip(ToQColor(row.back)), row.iconCell * FL::kIconSize, 0,
                   FL::kIconSize, FL::kIconSize);
    }
    Text(p, fm, x + FL::kCaptionOffset, row.y + FL::kTextTop, row.caption);
    // The focus frame is dotted; the solid pen is restored for the next row.
    if (row.focusFrame) {
      p.setPen(QPen(fore, 1, Qt::DotLine));
      p.drawRect(0, row.y, w - 1, FL::kRowHeight - 1);
      p.setPen(fore);
    }
  }
  // The drop marker: a short vertical tick at markerX and a two-pixel line from there to the rows'
  // right edge.
  if (paint.marker) {
    p.setPen(text);
    p.drawLine(paint.markerX, paint.markerY - 3, paint.markerX, paint.markerY + 2);
    p.fillRect(paint.markerX, paint.markerY - 1, std::max(0, w - paint.markerX), 2, text);
  }
  // The band below the last row, only when the plan gives it a positive height.
  if (paint.fillBottom > paint.fillTop) p.fillRect(0, paint.fillTop, w, paint.fillBottom - paint.fillTop, window);
}

void FileListWidget::resizeEvent(QResizeEvent*) { updateViewSize(); }

void FileListWidget::mousePressEvent(QMouseEvent* e) {
  // pressed_ marks a press that started in the list, so that its release may report a click.
  pressed_ = true;
  const QPoint p = Pos(e);
  owner_->onMouseDown(Buttons(e->button()), Shift(e->modifiers()), p.x(), p.y());
}

void FileListWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = Pos(e);
  owner_->onMouseMove(Buttons(e->buttons()), Shift(e->modifiers()), p.x(), p.y());
}

void FileListWidget::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = Pos(e);
  owner_->onMouseUp(Buttons(e->button()), Shift(e->modifiers()), p.x(), p.y());
  // The release that completes a double click makes no click of its own.
  if (pressed_) owner_->onClicked();
  // Per click the owner sees press, release, click.
  pressed_ = false;
}

void FileListWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // A left double click reports onDoubleClick instead of a press and clears pressed_, so its
  // release gives onMouseUp but no onClicked; any other button's double click is handled as an
  // ordinary press.
  pressed_ = false;
  if (e->button() == Qt::LeftButton) {
    owner_->onDoubleClick(true);
  } else {
    mousePressEvent(e);
  }
}

void FileListWidget::keyPressEvent(QKeyEvent* e) {
  // Shift+F10 is turned into a keyboard context-menu event and goes no further.
  if (ShiftF10OpensPopup(this, *e)) return;
  const KeyCode k = MapKey(*e);
  // Keys MapKey gives no code go to QWidget's own handling.
  if (k.code == 0) return QWidget::keyPressEvent(e);
  owner_->onKeyDown(k.code, k.shift);
}

void FileListWidget::keyReleaseEvent(QKeyEvent* e) {
  const KeyCode k = MapKey(*e);
  // Auto-repeated releases are not reported, so a held key gives one key-up.
  if (k.code == 0 || e->isAutoRepeat()) return QWidget::keyReleaseEvent(e);
  owner_->onKeyUp(k.code, k.shift);
}

// The Menu key's popup; a right click's opens on the release, as the
// list's rules say, so the mouse's event goes on to the parent.
void FileListWidget::contextMenuEvent(QContextMenuEvent* e) {
  if (e->reason() != QContextMenuEvent::Keyboard) return e->ignore();
  owner_->onContextMenu();
}

void FileListWidget::focusInEvent(QFocusEvent*) { owner_->onFocusIn(); }

void FileListWidget::focusOutEvent(QFocusEvent* e) {
  // Opening a menu or another window is no loss of focus.
  const Qt::FocusReason r = e->reason();
  if (r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason || r == Qt::ActiveWindowFocusReason) return;
  owner_->onFocusOut();
}

void FileListWidget::dragEnterEvent(QDragEnterEvent* e) {
  // Only drags carrying URLs are accepted, so only those reach the move and drop handlers.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void FileListWidget::dragMoveEvent(QDragMoveEvent* e) {
  if (!e->mimeData()->hasUrls()) return;
  // Each move reports the pointer's y so the area can follow the drop position.
  owner_->onDragOver(PixelAt(e->position()).y());
  e->acceptProposedAction();
}

// Leaving hands the list's drag state to FileListInput::DropLeave.
void FileListWidget::dragLeaveEvent(QDragLeaveEvent*) { FileListInput::DropLeave(drag_); }

void FileListWidget::dropEvent(QDropEvent* e) {
  std::vector<std::string> paths, links;
  for (const QUrl& url : e->mimeData()->urls()) {
    // Only files of this machine can become materials; the rest (a link
    // from a browser) is named in the warning.
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
      paths.push_back(FromQ(url.toLocalFile()));
    } else if (!url.isEmpty()) {
      links.push_back(FromQ(url.toDisplayString()));
    }
  }
  // The drop is accepted before the area runs, even when no URL is a local file.
  e->acceptProposedAction();
  owner_->onDrop(PixelAt(e->position()).y(), paths, links);
}

// ---------------------------------------------------------------------------

FileListHeader::FileListHeader(FileListArea* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  setObjectName("ListJpegStoreHead");
  setFont(ListFont(kPointSize));
  setAutoFillBackground(true);
}

// repaint() paints at once instead of queuing an update.
void FileListHeader::setSortFrame(std::optional<QRect> frame) {
  frame_ = frame;
  repaint();
}

void FileListHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics fm(font());
  const QColor fore = palette().color(QPalette::WindowText);
  p.setPen(fore);
  // Texts and rule positions planned for the list's horizontal scroll, so the columns line up with
  // the rows.
  const auto header = FL::PlanFileListHeader(FL::Current().hScroll);
  for (const auto& t : header.texts) Text(p, fm, t.x, t.y, t.text);
  for (int x : header.rules) p.drawLine(x, 0, x, height());
  if (frame_) {
    // A three-pixel frame round the clicked column.
    p.setPen(QPen(fore, 3));
    p.drawRect(*frame_);
  }
}

// Only releases are reported; presses and moves on the header do nothing.
void FileListHeader::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = Pos(e);
  owner_->onHeadMouseUp(Buttons(e->button()), Shift(e->modifiers()), p.x(), p.y());
}

}  // namespace tesmiro::gui
