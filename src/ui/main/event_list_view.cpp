/*
 * Paints the rows of the core's event-list model and passes this widget's Qt input on to the
 * std::function handlers. On a model change, drawEventList measures the widest detail text among
 * the rows in view and hands it to FinishPaint, which returns the depth that paintList wipes down
 * to. It then copies the model's bar state into the two scroll bars with their signals blocked and
 * asks for a repaint. paintEvent draws the same plan through paintList. On a resize, onResize runs
 * if it is set, and reportGeometry runs otherwise.
 */
#include "ui/main/event_list_view.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "project/event_colors.h"
#include "project/list_models.h"
#include "project/preferences.h"
#include "ui/common/icon_strip.h"
#include "ui/common/qt_text.h"
#include "ui/main/list_input.h"

namespace tesmiro::gui {
namespace {

namespace elm = EventListModule;

// The point size of the widget font set in the constructor; every measurement and paint starts
// from font(), so a change here reaches both.
constexpr int kFontPoints = 9;

// How one row is painted; LookOf builds it when the rows are measured and again when they are
// painted, so the bold flag that sets a width is the one that is drawn.
struct RowLook {
  QColor back;
  QColor text;
  bool bold = false;
  // What the icons are drawn to be made out on: the back where the palette
  // gives it; a back of the user's is theirs to choose, as it always was.
  QColor iconGround = Qt::white;
};

// A category from 0 to kEventColorCount-1 takes its colours from EventColors; any other value,
// negative ones included, falls back to the system window colours.
RowLook LookOf(const EventListRow& row, const elm::EventRowText& text) {
  RowLook look;
  const int16_t category = text.category;
  if (category >= 0 && category < kEventColorCount) {
    const EventColorSet& set = elm::EventColors()[static_cast<size_t>(category)];
    const TextColors drawn = ColorsToDraw(set.textColor, set.backColor);
    look.back = drawn.back;
    look.text = drawn.text;
    look.bold = set.bold == 1;
    // iconGround follows the back only when the set's back colour has kSystemColorFlag in its top
    // byte; otherwise it stays white.
    if ((set.backColor & 0xFF000000u) == kSystemColorFlag) look.iconGround = look.back;
  } else {
    look.back = look.iconGround = ToQColor(kSysWindowBackground);
    look.text = ToQColor(kSysWindowText);
  }
  // Selection overrides the colours only; bold from the colour set is kept for a selected row.
  if (row.selected != 0) {
    look.back = look.iconGround = ToQColor(kSysHighlight);
    look.text = ToQColor(kSysHighlightText);
  }
  return look;
}

}  // namespace

// StrongFocus lets both Tab and a click focus the list, which is what raises onGotFocus; paintList
// fills the background itself, which is why the widget is marked opaque.
EventListView::EventListView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(ListFont(kFontPoints));
}

// Only the pointers are kept; either may be null, and then it counts as zero thickness in
// reportGeometry and is skipped by drawEventList.
void EventListView::setScrollBars(QScrollBar* vertical, QScrollBar* horizontal) {
  vBar_ = vertical;
  hBar_ = horizontal;
}

// The bar thicknesses come from the bars' size hints and not their current geometry, so a hidden
// bar still counts.
void EventListView::reportGeometry() {
  elm::EventListGeometry g;
  g.width = width();
  g.height = height();
  g.hBarHeight = hBar_ ? hBar_->sizeHint().height() : 0;
  g.vBarWidth = vBar_ ? vBar_->sizeHint().width() : 0;
  g.icons = Prefs::Current().eventListIcon == 1;
  elm::SetGeometry(g);
}

void EventListView::drawEventList() {
  auto& state = elm::Current();
  // The display settings may have switched the icons on or off.
  const bool icons = Prefs::Current().eventListIcon == 1;
  if (state.geometry.icons != icons) {
    state.geometry.icons = icons;
    // The bars are recomputed before planning, so the plan below matches the new icon setting.
    elm::UpdateEventScrollBars();
  }
  // plan.first to plan.last is a half-open range of row indices; when clear is set, no row is
  // measured and widest stays 0.
  const elm::PaintPlan plan = elm::PlanPaint();
  int widest = 0;
  if (!plan.clear) {
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics normal(font()), bold(boldFont);
    for (int i = plan.first; i < plan.last; ++i) {
      const elm::EventRowText& text = elm::RowText(i);
      const QFontMetrics& fm = LookOf(state.rows[static_cast<size_t>(i)], text).bold ? bold : normal;
      // A row needs the origin plus the detail column plus its text in the font it is drawn in;
      // for instance 4 + 200 + a 150-pixel text gives 354.
      const int w = elm::kOriginX + elm::kColDetail + fm.horizontalAdvance(ToQ(text.detail));
      widest = std::max(widest, w);
    }
  }
  bottomLimit_ = elm::FinishPaint(widest);
  if (vBar_) {
    // Blocked so that copying the model's range and value raises no valueChanged while the state
    // is copied in.
    const QSignalBlocker block(vBar_);
    // The max calls keep the range at least 1 to 1 and the page step positive, even when the model
    // reports 0 or less.
    vBar_->setRange(1, std::max(1, state.vBar.max));
    vBar_->setPageStep(std::max(1, state.vBar.largeChange));
    vBar_->setValue(elm::ScrollValue());
    vBar_->setVisible(state.vBar.visible);
  }
  if (hBar_) {
    const QSignalBlocker block(hBar_);
    hBar_->setRange(0, std::max(0, state.hBar.max));
    hBar_->setPageStep(std::max(1, state.hBar.largeChange));
    // Each arrow click of the horizontal bar moves 8 pixels.
    hBar_->setSingleStep(8);
    hBar_->setValue(state.hScroll);
    hBar_->setVisible(state.hBar.visible);
  }
  update();
}

void EventListView::paintList(QPainter& p) {
  auto& state = elm::Current();
  const QColor windowBack = ToQColor(kSysWindowBackground);
  const elm::PaintPlan plan = elm::PlanPaint();
  const int W = width();
  const int H = height();
  if (plan.clear) {
    p.fillRect(rect(), windowBack);
    return;
  }
  const int rh = elm::GetRowHeight();
  const int x0 = elm::OriginX();
  const bool icons = state.geometry.icons;
  QFont normal = font();
  QFont bold = normal;
  bold.setBold(true);
  const int ascent = QFontMetrics(normal).ascent();
  const bool focusFrame = hasFocus();

  int y = 0;
  // Painting stops at the end of the plan or at the widget's bottom, whichever comes first.
  for (int i = plan.first; i < plan.last && y < H; ++i) {
    const EventListRow& row = state.rows[static_cast<size_t>(i)];
    const elm::EventRowText& rowText = elm::RowText(i);
    const RowLook look = LookOf(row, rowText);
    p.fillRect(0, y, W, rh, look.back);
    p.setPen(look.text);
    // Centres the text box in the row; for instance rh 18 and kTextHeight 12 put the text's top 3
    // pixels below the row's top.
    const int baseline = y + (rh - elm::kTextHeight) / 2 + ascent;
    auto text = [&](int column, const std::string& s) {
      if (!s.empty()) p.drawText(x0 + column, baseline, ToQ(s));
    };
    text(elm::kColFrame, row.frameText);
    text(elm::kColCount, rowText.count);
    // Icon indices run from 1 to kIconCells; any other value draws no icon, and the icon is drawn
    // on iconGround.
    if (icons && rowText.icon >= 1 && rowText.icon <= kIconCells) {
      p.drawPixmap(x0 + elm::kColIcon, y, IconStrip(look.iconGround), IconCell(rowText.icon).x(), 0, kIconSize,
                   kIconSize);
    }
    text(elm::kColKind, rowText.kind);
    text(elm::kColId, rowText.id);
    text(elm::kColDepth, rowText.depth);
    // Only the detail column is drawn in bold; the font is set back before the column lines.
    if (look.bold) p.setFont(bold);
    text(elm::kColDetail, rowText.detail);
    if (look.bold) p.setFont(normal);
    for (int line : elm::kColumnLines) p.drawLine(x0 + line, y, x0 + line, y + rh);
    // The dotted frame marks the current row, and only while the list has the focus.
    if (focusFrame && i == state.currentRow) {
      p.setPen(QPen(look.text, 1, Qt::DotLine));
      p.drawRect(0, y, W - 1, rh - 1);
    }
    y += rh;
  }
  // Wipe what lay below the last row (also when the list became shorter).
  if (y < bottomLimit_ || state.hBar.visible) p.fillRect(QRect(QPoint(0, y), QPoint(W - 1, bottomLimit_ - 1)), windowBack);
  // Under the horizontal bar and in the corner beside it.
  if (bottomLimit_ < H) p.fillRect(QRect(QPoint(0, std::max(y, bottomLimit_)), QPoint(W - 1, H - 1)), windowBack);
}

void EventListView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  paintList(p);
}

void EventListView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (onResize) {
    onResize();
  } else {
    reportGeometry();
  }
}

void EventListView::mousePressEvent(QMouseEvent* event) {
  // The press's button is added to pressedButtons_, and the release takes it out again.
  pressedButtons_ |= MouseButtonCode(event->button());
  const QPoint pos = PixelAt(event->position());
  if (onMouseDown) onMouseDown(MouseButtonCode(event->button()), ShiftCode(event->modifiers()), pos.x(), pos.y());
}

void EventListView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = PixelAt(event->position());
  if (onMouseMove) onMouseMove(MouseButtonsCode(event->buttons()), ShiftCode(event->modifiers()), pos.x(), pos.y());
}

void EventListView::mouseReleaseEvent(QMouseEvent* event) {
  const int button = MouseButtonCode(event->button());
  pressedButtons_ &= ~button;
  const QPoint pos = PixelAt(event->position());
  if (onMouseUp) onMouseUp(button, ShiftCode(event->modifiers()), pos.x(), pos.y());
  // The release that ends a double-click resets the flag and raises no onClick.
  if (afterDoubleClick_) {
    afterDoubleClick_ = false;
    return;
  }
  // A release dragged outside the widget raises onMouseUp but no click.
  if (onClick && rect().contains(pos)) onClick();
}

void EventListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double-click raises the double-click instead.
  afterDoubleClick_ = true;
  // Other buttons only set the flag, so their release also raises no click.
  if (event->button() == Qt::LeftButton && onDblClick) onDblClick();
}

void EventListView::keyPressEvent(QKeyEvent* event) {
  if (ShiftF10OpensPopup(this, *event)) return;
  // Return and Enter go to onKeyPress as 13 and never reach onKeyDown.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (onKeyPress) onKeyPress(13);
    return;
  }
  const KeyCode k = MapKey(*event);
  // Keys MapKey cannot map, and those onKeyDown does not claim, go on to QWidget's default
  // handling.
  if (k.code != 0 && onKeyDown && onKeyDown(k.code, k.shift)) return;
  QWidget::keyPressEvent(event);
}

void EventListView::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeat releases are dropped, so a held key raises onKeyUp once.
  if (event->isAutoRepeat()) return;
  const KeyCode k = MapKey(*event);
  if (k.code != 0 && onKeyUp) onKeyUp(k.code, k.shift);
}

// The Menu key's popup; a right click's opens on the release, as the
// list's rules say, so the mouse's event goes on to the parent.
void EventListView::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() != QContextMenuEvent::Keyboard) return event->ignore();
  if (onContextMenu) onContextMenu();
}

void EventListView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (onGotFocus) onGotFocus();
}

void EventListView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // A menu opening over the window takes no focus from the list.
  if (IsTransientFocusLoss(event->reason())) return;
  if (onLostFocus) onLostFocus();
}

}  // namespace tesmiro::gui
