/*
 * Turns the file list's mouse, key, drop and menu input into changes of the list state from
 * FileListModule::Current() and into store commands; rows are 1-based and numbers above RowCount()
 * mean space below the last row. A press fills a caller-kept DragState; MouseMove decides whether
 * the gesture stays a click, paints a selection band (selectMode 1 or -1) or moves the marked
 * items (selectMode 0), and MouseUp carries that out and resets the state. DblClick and MouseUp
 * share the folderToggled and doubleClicked flags, so a double click neither repeats a click nor
 * acts after its first click toggled a folder.
 */
#include "project/file_list_input.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "project/build_lock.h"
#include "project/file_list_view.h"
#include "project/gui_core.h"
#include "project/list_models.h"
#include "project/model.h"
#include "project/paths.h"
#include "project/store.h"
#include "project/store_commands.h"
#include "project/store_undo.h"
#include "project/undo_scopes.h"

namespace tesmiro::FileListInput {
namespace {

constexpr int32_t kShift = 1;
constexpr int32_t kCtrl = 2;

constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeyPageUp = 33;
constexpr int32_t kKeyPageDown = 34;
constexpr int32_t kKeyEnd = 35;
constexpr int32_t kKeyHome = 36;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kKeyDelete = 46;

// Moving the mouse this far (or less) after a press is still a click.
constexpr int32_t kDragSlop = 2;
// Auto-scroll starts this close to an edge.
constexpr int32_t kScrollEdge = 5;
constexpr int32_t kHorizontalScrollStep = 8;

FileListModule::State& List() { return FileListModule::Current(); }
int32_t RowCount() { return FileListModule::RowCount(); }

bool IsFolderRow(int32_t row) {
  return List().rows.valid(row) && List().rows.at(row).kind == static_cast<int32_t>(StoreItemKind::Folder);
}

void Select(int32_t row, bool on) {
  // A selected row holds -1, an unselected one 0; invalid rows are skipped.
  if (List().rows.valid(row)) List().rows.at(row).selected = on ? -1 : 0;
}

void SelectRange(int32_t from, int32_t to, bool on) {
  if (from > to) std::swap(from, to);
  // Either order works and row 0 is skipped; from 6 to 3 selects rows 3 through 6.
  for (int32_t r = std::max(from, 1); r <= to; ++r) Select(r, on);
}

// One edge step of the vertical bar while the mouse is near an edge; true
// when the list scrolled.
bool AutoScrollVertical(int32_t y, int32_t minValue) {
  const auto& view = FileListModule::CurrentView();
  const int32_t value = List().scrollTop;
  // minValue is the lowest value from which a step up is taken; with 2, as both callers pass, the
  // value is never stepped below 1.
  if (y < kScrollEdge && value >= minValue) {
    FileListModule::SetScrollTop(value - 1);
  } else if (y > view.height - kScrollEdge && value < view.bars.vMax) {
    FileListModule::SetScrollTop(value + 1);
  }
  // The change is judged by comparing with the value read before, not by which branch ran.
  return List().scrollTop != value;
}

bool AutoScrollHorizontal(int32_t x) {
  const auto& view = FileListModule::CurrentView();
  if (!view.bars.hVisible) return false;
  const int32_t value = List().hScroll;
  if (x < kScrollEdge && value >= 1) {
    FileListModule::SetHScroll(std::max(0, value - kHorizontalScrollStep));
  } else if (x > view.width - kScrollEdge && value < view.bars.hMax) {
    FileListModule::SetHScroll(std::min(view.bars.hMax, value + kHorizontalScrollStep));
  }
  return List().hScroll != value;
}

// The add commands of the popup insert before the cursor row.
void InsertAtCursor() {
  // Mode 0 here, while a drop or a right drag sets 1 - mode from the hit test.
  List().insertRow = List().cursorRow;
  List().insertMode = 0;
}

bool AnySelected() {
  const auto& rows = List().rows;
  return std::any_of(rows.begin(), rows.end(), [](const FileListRow& r) { return r.selected != 0; });
}

}  // namespace

void MouseDown(DragState& drag, int32_t shift, int32_t x, int32_t y, const Options& options) {
  int32_t mode = 0;
  // The mode the hit test leaves is not used here.
  const int32_t row = FileListModule::HitTestRow(y, mode);
  if (row > RowCount()) {
    // Below the last row: the selection stays and no drag can start.
    drag.downX = x;
    drag.downY = y;
    return;
  }
  // Set only on a row, so only such a press lets MouseMove start a band or a move.
  drag.buttonDown = true;
  drag.dragging = false;
  drag.selectMode = 0;
  auto& list = List();
  const bool selected = list.rows.at(row).selected != 0;
  switch (shift) {
    case 0:
      // A press on a selected row keeps the selection, so it can be dragged.
      if (!selected) {
        // With multi-select a drag from an unselected row paints a band of selected rows; without
        // it selectMode stays 0 and a drag moves the one selected row.
        if (options.multiSelect) drag.selectMode = 1;
        FileListModule::ClearRowMarks();
        Select(row, true);
      }
      break;
    case kShift:
      if (!selected && options.multiSelect) drag.selectMode = 1;
      // The range runs from the cursor row of before this press to the pressed row.
      if (row != list.cursorRow) {
        FileListModule::ClearRowMarks();
        SelectRange(list.cursorRow, row, true);
      }
      break;
    case kCtrl:
      // A drag from a selected row unselects the band, one from an unselected row selects it.
      if (options.multiSelect) drag.selectMode = selected ? -1 : 1;
      Select(row, !selected);
      break;
    default:
      // Other modifier combinations keep the selection, and a drag from here moves the marked
      // items.
      break;
  }
  list.cursorRow = row;
  FileListModule::DrawFileList();
  drag.downX = x;
  drag.downY = y;
}

Cursor MouseMove(DragState& drag, int32_t shift, int32_t x, int32_t y) {
  if (!drag.buttonDown) return Cursor::Unchanged;
  Cursor cursor = Cursor::Unchanged;
  if (!drag.dragging) {
    // Moves of up to 2 pixels in both directions leave the press a click.
    if (std::abs(x - drag.downX) <= kDragSlop && std::abs(y - drag.downY) <= kDragSlop) return cursor;
    drag.dragging = true;
    // The cursor changes only at the start of the drag: the normal pointer for a band, the drag
    // pointer for a move.
    cursor = drag.selectMode != 0 ? Cursor::Default : Cursor::Drag;
  }
  // Auto-scroll moves one step per mouse event.
  bool scrolled = AutoScrollVertical(y, 2);
  // The horizontal step is written first so the || cannot skip it when the vertical one already
  // scrolled.
  scrolled = AutoScrollHorizontal(x) || scrolled;

  if (drag.selectMode == 0) {
    int32_t mode = 1;
    const int32_t row = FileListModule::HitTestRow(y, mode);
    // A scroll repainted without the marker: draw it again even if unchanged.
    if (scrolled || row != drag.lastDragRow || mode != drag.lastDragMode) FileListModule::DrawFileList(row, mode);
    // Remembered for the next event; MouseUp resets both to -1 so the first marker of a drag is
    // always drawn.
    drag.lastDragRow = row;
    drag.lastDragMode = mode;
    return cursor;
  }
  int32_t mode = 0;
  const int32_t row = FileListModule::HitTestRow(y, mode);
  // Rows outside 1..RowCount() leave the band as it is.
  if (row < 1 || row > RowCount()) return cursor;
  if (shift == 0) FileListModule::ClearRowMarks();
  // The band runs from the cursor row, which the press set to the pressed row.
  SelectRange(List().cursorRow, row, drag.selectMode == 1);
  FileListModule::DrawFileList();
  return cursor;
}

MouseUpResult MouseUp(DragState& drag, int32_t button, int32_t shift, int32_t x, int32_t y) {
  MouseUpResult result;
  auto& list = List();
  drag.folderToggled = false;
  const bool completesDoubleClick = drag.doubleClicked;
  drag.doubleClicked = false;
  // A plain click is anything but the release of a left drag or of a double click.
  if (!(button == 1 && drag.dragging) && !completesDoubleClick) {
    if (button == 1 && shift == 0) {
      int32_t mode = 0;
      // The press position, not the release one, decides which row the click hits.
      const int32_t row = FileListModule::HitTestRow(drag.downY, mode);
      FileListModule::ClearRowMarks();
      // A click below the last row leaves every mark cleared.
      if (row <= RowCount()) {
        const FileListRow& r = list.rows.at(row);
        // Example: a row at level 0 with no horizontal scroll has its toggle area at x 80 to 107;
        // each level moves it right by kIndent.
        const int32_t left = 80 + FileListModule::kIndent * r.level - list.hScroll;
        // The expander box and the folder icon open and close the folder.
        if (IsFolderRow(row) && drag.downX >= left && drag.downX <= left + 27 && !GUICore::BuildInProgress()) {
          GUICore::SetFolderOpen(r.index, r.open == 1 ? 0 : 1);
          // Tells a double click that completes this click to do nothing.
          drag.folderToggled = true;
        }
        Select(row, true);
      }
    }
  }
  // A left drag that started with selectMode 0 moves the marked items to the marker position.
  if (button == 1 && drag.dragging && drag.selectMode == 0) {
    int32_t mode = 1;
    int32_t row = FileListModule::HitTestRow(y, mode);
    // into is 1 - mode of the hit test.
    int32_t into = 1 - mode;
    GUICore::StoreUndoScope undo;
    // A refused move (into the moved folders' own subtree) changes nothing
    // and records no step.
    if (undo && !GUICore::MoveMarkedItems(row, into)) undo.dismiss();
  }
  // A right release opens the popup; its add commands insert at the cursor row after a click, or
  // at the marker position after a right drag.
  if (button == 2) {
    if (!drag.dragging) {
      InsertAtCursor();
    } else {
      int32_t mode = 1;
      list.insertRow = FileListModule::HitTestRow(y, mode);
      list.insertMode = 1 - mode;
    }
    result.popup = true;
  }
  drag.buttonDown = false;
  drag.dragging = false;
  drag.selectMode = 0;
  // -1 matches no row, so the next drag draws its marker.
  drag.lastDragRow = drag.lastDragMode = -1;
  FileListModule::DrawFileList();
  return result;
}

KeyPopup MenuKey(const DragState& drag) {
  // Refused while a button is down, since that gesture's release would come after the menu.
  if (drag.buttonDown) return {};
  InsertAtCursor();
  // Example: cursor row 5, scroll top 3 and a row height of 18 give (5 - 3 + 1) * 18 - 1 = 53.
  const int32_t bottom = (List().cursorRow - List().scrollTop + 1) * FileListModule::kRowHeight - 1;
  // The max keeps the clamp range valid when the view has no height.
  const int32_t lowest = std::max(0, FileListModule::CurrentView().height - 1);
  return {true, FileListModule::kLeftMargin, std::clamp(bottom, 0, lowest)};
}

void Click() { GUICore::ShowItemInfo(FileListModule::GetJpegListID(List().cursorRow)); }

DoubleClickAction DblClick(DragState& drag, const Options& options, bool fromMouse) {
  // A mouse double click is followed by a release that MouseUp must not treat as a click.
  drag.doubleClicked = fromMouse;
  DoubleClickAction action = DoubleClickAction::None;
  // No action after the first click opened or closed a folder, on an empty list, or with nothing
  // selected.
  if (!drag.folderToggled && RowCount() > 0 && AnySelected()) {
    action = options.doubleClickProperty ? DoubleClickAction::Property : DoubleClickAction::AddEvent;
  }
  // Cleared here so a later double click is not refused.
  drag.folderToggled = false;
  return action;
}

KeyResult KeyDown(int32_t key, int32_t shift) {
  KeyResult result;
  const int32_t count = RowCount();
  if (count == 0) return result;
  int32_t step = 0;
  switch (key) {
    case kKeyUp: step = -1; break;
    case kKeyDown: step = 1; break;
    case kKeyPageUp: step = -FileListModule::CurrentView().bars.vLargeChange; break;
    case kKeyPageDown: step = FileListModule::CurrentView().bars.vLargeChange; break;
    case kKeyHome: step = -count; break;
    case kKeyEnd: step = count; break;
    case kKeyEnter:
      // Enter stands for a double click, which the caller performs; the cursor stays.
      result.doubleClick = true;
      return result;
    default:
      return result;
  }
  auto& list = List();
  // Clamped to rows 1 through count, so Home and End, stepping by the row count, land on the first
  // and last row.
  list.cursorRow = std::min(std::max(list.cursorRow + step, 1), count);
  // With Shift only the rows reached are added, not the ones passed.
  if (shift != kShift) FileListModule::ClearRowMarks();
  Select(list.cursorRow, true);
  FileListModule::EnsureSelectionVisible();
  FileListModule::DrawFileList();
  // The information panel follows the new cursor row.
  Click();
  return result;
}

KeyResult KeyUp(DragState& drag, int32_t key, int32_t shift) {
  KeyResult result;
  auto& list = List();
  switch (key) {
    case kKeyDelete:
      StoreCommands::DeleteSelected();
      break;
    case kKeyLeft:
    case kKeyRight: {
      // Right opens (1), Left closes (0); Shift applies that to every folder, otherwise only to a
      // folder under the cursor.
      const int32_t state = key == kKeyRight ? 1 : 0;
      // Nothing happens while a build runs or when the cursor row is not valid.
      if (!list.rows.valid(list.cursorRow) || GUICore::BuildInProgress()) break;
      if (shift == kShift) {
        GUICore::SetAllFoldersOpen(state);
        FileListModule::DrawFileList();
      } else if (IsFolderRow(list.cursorRow)) {
        const int32_t row = list.cursorRow;
        GUICore::SetFolderOpen(list.rows.at(row).index, state);
        Select(row, true);
        FileListModule::DrawFileList();
      }
      break;
    }
    case kKeyEscape:
      if (drag.buttonDown) {
        // Cleared first and released with button -1, so MouseUp neither moves items, opens the
        // popup nor handles a click; it only resets the drag and repaints.
        drag.dragging = false;
        MouseUp(drag, -1, -1, 0, 0);
        result.cancelledDrag = true;
      }
      break;
    default:
      break;
  }
  return result;
}

PopupStates Popup(const Options& options) {
  PopupStates p;
  p.undo = GUICore::CanStoreUndo();
  p.redo = GUICore::CanStoreRedo();
  p.defaultIsProperty = options.doubleClickProperty;
  const auto& list = List();
  // Undo and redo are given even for an empty list; everything else needs a valid cursor row.
  if (RowCount() < 1 || !list.rows.valid(list.cursorRow)) return p;
  p.selectAll = true;
  // The kinds are judged by the cursor row's item, while the count comes from all selected rows.
  const StoreItem item = GUICore::GetStoreItemByID(list.rows.at(list.cursorRow).id);
  const int32_t selected = static_cast<int32_t>(
      std::count_if(list.rows.begin(), list.rows.end(), [](const FileListRow& r) { return r.selected != 0; }));
  // Open is offered only with exactly one selected row and a cursor item of a file kind.
  if (selected == 1 && IsFileKind(item.kind)) p.open = true;
  if (selected >= 1) {
    p.addEvent = !item.isFolder();
    p.deleteItems = true;
    p.property = true;
    p.duplicate = true;
  }
  return p;
}

void DropOver(DragState& drag, int32_t y) {
  AutoScrollVertical(y, 2);
  int32_t mode = 1;
  const int32_t row = FileListModule::HitTestRow(y, mode);
  // Redrawn also when the view's marker mode differs from the hit, even if row and mode are
  // unchanged.
  if (row != drag.lastDropRow || mode != drag.lastDropMode || FileListModule::CurrentView().markMode != mode) {
    FileListModule::DrawFileList(row, mode);
  }
  drag.lastDropRow = row;
  drag.lastDropMode = mode;
}

void DropLeave(DragState& drag) {
  // -1 matches no row, so the next DropOver draws its marker again.
  drag.lastDropRow = drag.lastDropMode = -1;
  FileListModule::DrawFileList();
}

DropResult Drop(DragState& drag, int32_t y, const std::vector<std::string>& paths,
                const std::vector<std::string>& links) {
  DropResult result;
  drag.lastDropRow = drag.lastDropMode = -1;
  // Only the first path decides, its extension compared in lower case, so "TSM" counts too.
  std::string ext = paths.empty() ? "" : GUICore::GetExtensionPart(paths[0]);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  // For any drop but a project, each link gets an entry in leftOut.
  if (ext != "tsm") {
    for (const auto& link : links) result.leftOut.push_back(StoreCommands::LinkLeftOut(link));
  }
  if (paths.empty()) {
    FileListModule::DrawFileList();
    // Links alone yield NothingAdded; a drop of neither paths nor links keeps the default kind.
    if (!links.empty()) result.kind = DropResult::Kind::NothingAdded;
    return result;
  }
  if (ext == "tsm") {
    // The other paths are ignored; the window asks its questions once the
    // drop is over.
    FileListModule::DrawFileList();
    result.kind = DropResult::Kind::OpenProject;
    result.project = paths[0];
    return result;
  }
  auto& list = List();
  int32_t mode = 1;
  // The insert position follows the marker under the drop, as a right drag sets it in MouseUp.
  list.insertRow = FileListModule::HitTestRow(y, mode);
  list.insertMode = 1 - mode;
  // Files that are not taken are reported through leftOut, after any links already listed there.
  const bool added = StoreCommands::AddFilesAtInsertPosition(paths, &result.leftOut);
  if (!added) FileListModule::DrawFileList();
  result.kind = added ? DropResult::Kind::Added : DropResult::Kind::NothingAdded;
  return result;
}

}  // namespace tesmiro::FileListInput
