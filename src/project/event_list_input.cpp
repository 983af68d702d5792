/*
 * Turns the event list's mouse, key and focus input into changes of the shared list state that
 * Current() returns: the rows' selection flags, the current row, the anchor of a band and the
 * paint value a drag applies. MouseDown starts a gesture and sets mouseSelecting, MouseMove
 * extends the band from the anchor while it is set, and MouseUp ends it and clears the paint
 * value, which SelectionChanged then reports. The wheel functions keep their part of a notch per
 * list name in a WheelState the caller owns.
 */
#include "project/event_list_input.h"

#include <algorithm>

#include "project/event_list_tabs.h"
#include "project/events.h"
#include "project/gui_core.h"
#include "project/list_models.h"
#include "project/sorting.h"

namespace tesmiro::EventListModule {
namespace {

constexpr int32_t kEdge = 5;  // pixels from an edge where a drag scrolls
constexpr int32_t kHorizontalStep = 8;

// No bounds check: every caller keeps r within 0 to RowCount() - 1.
EventListRow& Row(int32_t r) { return Current().rows[static_cast<size_t>(r)]; }

void Select(int32_t r, bool on) {
  // A selected row holds -1, an unselected one 0; rows outside the list are skipped.
  if (r >= 0 && r < RowCount()) Row(r).selected = on ? -1 : 0;
}

// Rows from one to the other inclusive; rows outside the list are skipped.
void SelectBand(int32_t from, int32_t to, bool on) {
  const int32_t lo = std::max(0, std::min(from, to));
  // Example: from 7 to 3 in a list of 5 rows selects rows 3 and 4.
  const int32_t hi = std::min(RowCount() - 1, std::max(from, to));
  for (int32_t r = lo; r <= hi; ++r) Row(r).selected = on ? -1 : 0;
}

void AutoScroll(int32_t x, int32_t y) {
  const State& s = Current();
  const int32_t v = ScrollValue();
  // One row per call, and the value is never stepped below 1.
  if (y < kEdge && v >= 2) {
    SetScrollValue(v - 1);
  } else if (y > s.geometry.height - kEdge && v < s.vBar.max) {
    SetScrollValue(v + 1);
  }
  if (!s.hBar.visible) return;
  const int32_t h = s.hScroll;
  if (x < kEdge && h >= 1) {
    // Steps of 8 pixels are clamped at 0 and at the bar's maximum, so h = 5 scrolls to 0.
    SetHorizontalScroll(h < kHorizontalStep ? 0 : h - kHorizontalStep);
  } else if (x > s.geometry.width - kEdge && h < s.hBar.max) {
    SetHorizontalScroll(std::min(h + kHorizontalStep, s.hBar.max));
  }
}

}  // namespace

void MouseDown(int32_t button, int32_t shift, int32_t y) {
  State& s = Current();
  if (RowCount() == 0) return;
  const int32_t r = GetLastVisibleRow(y);
  if (r > RowCount() - 1) {
    // Empty space below the end row: nothing to select or drag.
    ClearRowSelection();
    DrawEventList();
    return;
  }
  switch (shift) {
    case 0:
      // Other buttons keep the selection when they press a selected row, so a right click opens
      // the menu over the whole selection.
      if (button == kLeftButton || Row(r).selected == 0) ClearRowSelection();
      Select(r, true);
      s.paintValue = true;
      s.anchorRow = r;
      break;
    case kShift: {
      // The band runs from the current row of before this press, which also becomes the anchor for
      // a following drag.
      const int32_t c = s.currentRow;
      if (r != c) {
        ClearRowSelection();
        SelectBand(c, r, true);
      }
      s.paintValue = true;
      s.anchorRow = c;
      break;
    }
    case kCtrl:
      Select(r, Row(r).selected == 0);
      // The drag paints whatever state the toggle gave the pressed row.
      s.paintValue = Row(r).selected != 0;
      s.anchorRow = r;
      break;
    default:
      // Other combinations keep the selection, but a drag from here must
      // not paint from an anchor and value left over from an earlier one.
      s.paintValue = true;
      s.anchorRow = r;
      break;
  }
  s.currentRow = r;
  s.lastRow = r;
  DrawEventList();
  // Set after the draw; MouseMove does nothing until it is set.
  s.mouseSelecting = true;
}

void MouseMove(int32_t button, int32_t shift, int32_t x, int32_t y) {
  State& s = Current();
  if (!s.mouseSelecting || RowCount() == 0) return;
  AutoScroll(x, y);
  const int32_t r = GetLastVisibleRow(y);
  // Below the end row the pointer is on no row; the current row stays the
  // end row, so the commands that follow the release act inside the list.
  s.currentRow = std::min(r, RowCount() - 1);
  // The same row as the last event: nothing to repaint.
  if (r == s.lastRow) return;
  if (r >= RowCount()) {
    DrawEventList();
    s.lastRow = r;
    return;
  }
  // Without Ctrl the band replaces the selection; with Ctrl it is painted over the existing one
  // with the paint value.
  if (shift != kCtrl) ClearRowSelection();
  SelectBand(s.anchorRow, r, s.paintValue);
  DrawEventList();
  s.lastRow = r;
}

bool MouseUp(int32_t button, int32_t shift, int32_t x, int32_t y) {
  State& s = Current();
  s.mouseSelecting = false;
  // A cleared paint value makes SelectionChanged ask for the panels to follow again.
  s.paintValue = false;
  DrawEventList();
  return button == kRightButton && RowCount() > 0;
}

KeyPopup MenuKey() {
  const State& s = Current();
  if (s.mouseSelecting || RowCount() == 0) return {};
  // Example: current row 10, scroll value 9 and row height 16 give (10 - 9 + 2) * 16 - 1 = 47.
  const int32_t bottom = (s.currentRow - ScrollValue() + 2) * GetRowHeight() - 1;
  // The outer max keeps the clamp range valid for a list of zero height.
  return {true, kOriginX, std::clamp(bottom, 0, std::max(0, s.geometry.height - 1))};
}

bool IsNavigationKey(int32_t keyCode) {
  switch (keyCode) {
    case kKeyUp:
    case kKeyDown:
    case kKeyPageUp:
    case kKeyPageDown:
    case kKeyHome:
    case kKeyEnd: return true;
    default: return false;
  }
}

bool KeyDown(int32_t keyCode, int32_t shift) {
  if (!IsNavigationKey(keyCode)) return false;
  State& s = Current();
  const int32_t count = RowCount();
  // Navigation keys are consumed even when the list is empty.
  if (count == 0) return true;
  const int32_t page = s.vBar.largeChange;
  int32_t step = 0;
  switch (keyCode) {
    case kKeyUp: step = -1; break;
    case kKeyDown: step = 1; break;
    case kKeyPageUp: step = -page; break;
    case kKeyPageDown: step = page; break;
    // Steps of the whole row count land on the first or end row after the clamp below.
    case kKeyHome: step = -count; break;
    case kKeyEnd: step = count; break;
    default: break;
  }
  // 64-bit so a page or row-count step cannot overflow before the clamp.
  int64_t target = (shift & kAlt) ? FindNextLabelRow(s.currentRow, step) : static_cast<int64_t>(s.currentRow) + step;
  target = std::clamp<int64_t>(target, 0, count - 1);
  const int32_t t = static_cast<int32_t>(target);
  ClearRowSelection();
  // With Shift the anchor stays and the band runs from it to the target; otherwise the target
  // becomes the new anchor.
  if (shift & kShift) {
    SelectBand(t, s.anchorRow, true);
  } else {
    s.anchorRow = t;
    Select(t, true);
  }
  s.currentRow = t;
  // The list is drawn here only when EnsureCurrentVisible returns false.
  if (!EnsureCurrentVisible()) DrawEventList();
  return true;
}

bool SelectionChanged(bool syncChecked) {
  const State& s = Current();
  // Events are numbered from 1, rows from 0.
  const int32_t index = s.currentRow + 1;
  GUICore::ShowItemInfo(GUICore::GetEvent(index).itemId);
  if (syncChecked) GUICore::SelectStoreItemByID(index, false);
  // False while a drag still holds a paint value; MouseUp clears it.
  return !s.paintValue;
}

EventEditMenu FocusMenuState(bool alwaysSync, bool syncChecked, bool insertAction, bool listEnabled) {
  EventEditMenu m;
  m.undo = GUICore::CanEventUndo();
  m.redo = GUICore::CanEventRedo();
  m.copy = m.cut = m.remove = m.selectAll = true;
  m.paste = GUICore::EventClipboardHasData();
  m.property = true;
  // Without the preference the sync item is unchecked and enabled only where the current event has
  // a store item.
  if (!alwaysSync) {
    m.syncChecked = false;
    m.syncEnabled = GUICore::EventHasStoreItem(Current().currentRow + 1);
  } else {
    m.syncChecked = syncChecked;
    m.syncEnabled = true;
  }
  m.insertAction = listEnabled || insertAction;
  return m;
}

EventEditMenu BlurMenuState(bool syncChecked) {
  EventEditMenu m;
  m.syncChecked = syncChecked;
  return m;
}

}  // namespace tesmiro::EventListModule

namespace tesmiro::BasWheelMouse {
namespace {

constexpr int32_t kNotch = 120;

}  // namespace

void HookWheel(WheelState& wheel, const std::string& control) {
  // The first list to hook keeps the wheel; later calls are ignored until UnhookWheel.
  if (!wheel.hooked.empty()) return;
  wheel.hooked = control;
}

void UnhookWheel(WheelState& wheel) {
  if (wheel.hooked.empty()) return;
  // Only the hooked list's leftover is dropped.
  wheel.rest.erase(wheel.hooked);
  wheel.hooked.clear();
}

int32_t WheelRows(WheelState& wheel, const std::string& control, int32_t delta, int32_t rowsPerNotch) {
  int64_t& rest = wheel.rest[control];
  // Example: rest 40 and delta -30: the rest is dropped, becomes -30 and gives no notch.
  if ((rest > 0 && delta < 0) || (rest < 0 && delta > 0)) rest = 0;
  rest += delta;
  const int64_t notches = rest / kNotch;  // toward zero: the same either way
  // Example: rest 100 plus delta 50 gives 150, one notch and rest 30; with 3 rows per notch the
  // result is -3, and -150 would give +3.
  rest -= notches * kNotch;
  // Away from the user (positive) scrolls towards the top.
  const int64_t rows = -notches * rowsPerNotch;
  return static_cast<int32_t>(std::clamp<int64_t>(rows, INT32_MIN, INT32_MAX));
}

}  // namespace tesmiro::BasWheelMouse
