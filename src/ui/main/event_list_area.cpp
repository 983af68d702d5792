// The event list of the main window: its widgets in place of the
// placeholders, the adaptors of its mouse, keys, focus and scroll bars, the
// tab strip with its popups, and the Edit menu's event commands. Every
// decision is the core's (project/event_list_*.h, project/event_commands.h);
// the handlers read the widgets, call the core and put text on the
// clipboard.
#include "ui/main/event_list_area.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScrollBar>

#include "project/current_event.h"
#include "project/event_commands.h"
#include "project/event_list_input.h"
#include "project/event_list_tabs.h"
#include "project/event_list_view.h"
#include "project/list_models.h"
#include "project/model.h"
#include "project/preferences.h"
#include "project/script_editor.h"
#include "project/timelines.h"
#include "project/window_services.h"
#include "ui/common/qt_text.h"
#include "ui/common/services.h"
#include "ui/main/area_geometry.h"
#include "ui/main/event_list_head.h"
#include "ui/main/event_list_view.h"
#include "ui/main/main_gui.h"
#include "ui/main/wheel_hook.h"

namespace tesmiro::gui {
namespace {

namespace elm = EventListModule;

// All preference reads in this file go through the current preferences object.
Preferences& P() { return Prefs::Current(); }
// The tab strip counts as shown only when the preference is exactly 1; any other value hides it.
bool TabsShown() { return P().dispSpriteTab == 1; }

// A shown property dialog holds every field of its event: left as it was,
// its Apply would write the old values over what the command just did.
void EventsChangedUnderDialog(MainGUI& w) {
  if (w.eventPropertyVisible()) w.ListEventPropertyLoad();
}

}  // namespace

// ---- set-up ---------------------------------------------------------------

EventListArea::EventListArea(MainGUI* w, QWidget* central) : QObject(w), w_(w) {
  // The placeholder names are listed in the same order as the four members that follow them.
  MakeListControls(central, {"ListEventHead", "PictEventList", "eventListVScrollBar", "eventListHScrollBar"}, head_,
                   list_, eventListVScrollBar, eventListHScrollBar);
}

// Must run after the constructor has filled the placeholders: it swaps list_ and head_ for the
// real widgets and connects the menu actions.
void EventListArea::setUp(const Menus& menus) {
  menus_ = menus;
  auto* view = new EventListView;
  w_->replaceList(list_, view, eventListVScrollBar, eventListHScrollBar);
  view->setScrollBars(eventListVScrollBar, eventListHScrollBar);
  view->onMouseDown = [this](int b, int s, int x, int y) { onMouseDown(b, s, x, y); };
  view->onMouseMove = [this](int b, int s, int x, int y) { onMouseMove(b, s, x, y); };
  view->onMouseUp = [this](int b, int s, int x, int y) { onMouseUp(b, s, x, y); };
  view->onClick = [this] { onClicked(); };
  view->onDblClick = [this] { onDoubleClick(); };
  view->onGotFocus = [this] { onFocusIn(); };
  view->onLostFocus = [this] { onFocusOut(); };
  // The bool goes back to the view and tells it whether the core used the key.
  view->onKeyDown = [this](int k, int s) { return onKeyDown(k, s); };
  view->onKeyUp = [this](int k, int s) { onKeyUp(k, s); };
  view->onKeyPress = [this](int ascii) { onKeyPress(ascii); };
  view->onContextMenu = [this] { onContextMenu(); };
  // The lambda goes through view() each time instead of capturing the view, so it does nothing if
  // list_ is not an EventListView.
  view->onResize = [this] {
    if (EventListView* v = this->view()) v->reportGeometry();
  };
  // The scroll bars feed their values straight to the core, not through the view.
  connect(eventListVScrollBar, &QScrollBar::valueChanged, this, [](int v) { elm::SetScrollValue(v); });
  connect(eventListHScrollBar, &QScrollBar::valueChanged, this, [](int v) { elm::SetHorizontalScroll(v); });

  // The real head copies the placeholder's name, geometry and palette before the placeholder is
  // deleted; HeldTab relies on head_ being an EventListHead from here on.
  auto* head = new EventListHead(head_->parentWidget());
  head->setObjectName(head_->objectName());
  head->setGeometry(head_->geometry());
  head->setPalette(head_->palette());
  head->show();
  delete head_;
  head_ = head;
  head->onMouseDown = [this](int b, int s, int x, int y) { onHeadMouseDown(b, s, x, y); };
  head->onMouseMove = [this](int b, int s, int x, int y) { onHeadMouseMove(b, s, x, y); };
  head->onMouseUp = [this](int b, int s, int x, int y) { onHeadMouseUp(b, s, x, y); };
  head->onDblClick = [this] { onHeadDoubleClick(); };
  head->onContextMenu = [this] { onHeadContextMenu(); };

  // Wheel rows over the list go straight to the core's scroll.
  w_->wheelHook->addList(BasWheelMouse::kEventList, view, [](int rows) { elm::ScrollEventListBy(rows); });

  connect(menus_.copy, &QAction::triggered, this, [this] { copy(); });
  connect(menus_.cut, &QAction::triggered, this, [this] { cut(); });
  connect(menus_.paste, &QAction::triggered, this, [this] { paste(); });
  connect(menus_.deleteEvents, &QAction::triggered, this, [this] { deleteEvents(); });
  connect(menus_.insertAction, &QAction::triggered, this, [this] { addAction(); });
  connect(menus_.closeSpriteTab, &QAction::triggered, this, [this] { closeSpriteTab(); });
  // Slot 0 of timelineActions is always the main timeline; BuildSpriteMenu rebuilds only the slots
  // after it.
  timelineActions.push_back(menus_.mainTimeline);
  connect(menus_.mainTimeline, &QAction::triggered, this, [this] { showTimeline(0); });
  // showTimeline reads the timeline from the action's data, so the main timeline's entry carries
  // 0.
  menus_.mainTimeline->setData(0);
}

void EventListArea::place(int x, int width, int bottom) {
  const int vw = eventListVScrollBar->sizeHint().width();
  const int hh = eventListHScrollBar->sizeHint().height();
  // The head is 41 pixels with the tab strip and 17 without; with tabs and bottom 500 the list
  // gets 459 pixels.
  const int headH = P().dispSpriteTab == 1 ? 41 : 17;
  Place(head_, x, 0, width, headH);
  Place(list_, x, headH, width, bottom - headH);
  // The bars are placed in the list's own coordinates; with a list 400 wide and vw 17, the
  // vertical bar sits at x 383 and the horizontal bar is 383 wide, leaving the corner free.
  Place(eventListVScrollBar, list_->width() - vw, 0, vw, list_->height());
  Place(eventListHScrollBar, 0, list_->height() - hh, list_->width() - vw, hh);
}

EventListView* EventListArea::view() const { return qobject_cast<EventListView*>(list_); }

// ---- painting -----------------------------------------------------------------

void EventListArea::draw() {
  if (EventListView* v = view()) v->drawEventList();
}

void EventListArea::drawTabsAndHeader() {
  // A head that is not an EventListHead can only be asked to repaint.
  if (auto* head = qobject_cast<EventListHead*>(head_)) {
    head->drawTabsAndHeader();
  } else {
    head_->update();
  }
}

// ---- mouse ----------------------------------------------------------------------

void EventListArea::onMouseDown(int button, int shift, int, int y) {
  // Every list mouse handler ignores input while a build runs.
  if (w_->buildRunning()) return;
  elm::MouseDown(button, shift, y);
}

void EventListArea::onMouseMove(int button, int shift, int x, int y) {
  if (w_->buildRunning()) return;
  elm::MouseMove(button, shift, x, y);
}

void EventListArea::onMouseUp(int button, int shift, int x, int y) {
  if (w_->buildRunning()) return;
  // MouseUp reports whether the Edit menu should pop up; onFocusIn runs first so the menu's states
  // are current when it shows.
  const bool menu = elm::MouseUp(button, shift, x, y);
  onFocusIn();
  if (menu) Desktop().popups->exec(menus_.edit, list_->mapToGlobal(QPoint(x, y)), nullptr);
}

// The Edit menu's states as a release leaves them, then the menu at the
// current row.
void EventListArea::onContextMenu() {
  if (w_->buildRunning()) return;
  const elm::KeyPopup key = elm::MenuKey();
  // The core decides whether the key opens the menu and where.
  if (!key.open) return;
  onFocusIn();
  Desktop().popups->exec(menus_.edit, list_->mapToGlobal(QPoint(key.x, key.y)), nullptr);
}

void EventListArea::onDoubleClick() {
  // A double-click does nothing while the property dialog is already shown.
  if (w_->buildRunning() || w_->eventPropertyVisible()) return;
  w_->ListEventProperty();
}

// ---- keys -------------------------------------------------------------------------

bool EventListArea::onKeyDown(int keyCode, int shift) {
  if (w_->buildRunning()) return false;
  // Returning false during a build leaves the key unhandled.
  return elm::KeyDown(keyCode, shift);
}

void EventListArea::onKeyUp(int keyCode, int) {
  // Releasing a navigation key acts as a click, so the views load the event the key moved to; an
  // empty list skips it.
  if (!w_->buildRunning() && elm::IsNavigationKey(keyCode) && elm::RowCount() > 0) onClicked();
}

void EventListArea::onKeyPress(int ascii) {
  // Enter (13) opens the properties the same way a double-click does.
  if (ascii == 13) onDoubleClick();
}

// ---- selection and focus ---------------------------------------------------------------

// The Edit menu's states follow each command while the list has the focus,
// so that a shortcut right after Copy pastes and one after Delete undoes.
void EventListArea::followCommand() {
  // Without the focus, the states stay as onFocusOut left them.
  if (view() && view()->hasFocus()) onFocusIn();
}

void EventListArea::onClicked() {
  // Whatever moved the current event before, the views now load it.
  elm::TakeCurrentEventMoved();
  if (elm::RowCount() == 0) return;
  // Only when SelectionChanged returns true do the script editor and a shown property dialog
  // reload; the menu states follow either way.
  const bool follow = elm::SelectionChanged(menus_.syncWithFileList->isChecked());
  followCommand();
  if (!follow) return;
  ScriptEditorModule::ShowEventScript(0, "");
  if (w_->eventPropertyVisible()) w_->ListEventPropertyLoad();
}

void EventListArea::followCurrentEvent() {
  // Reloads only when the core reports the current event moved, and clears that report.
  if (elm::TakeCurrentEventMoved()) onClicked();
}

void EventListArea::onFocusIn() {
  if (!w_->buildRunning()) {
    // The core gets the current enabled states of Insert Action and the list, and its answer sets
    // every Edit menu action.
    const elm::EventEditMenu m = elm::FocusMenuState(P().alwaysEventSync == 1, menus_.syncWithFileList->isChecked(),
                                                     menus_.insertAction->isEnabled(), list_->isEnabled());
    menus_.undo->setEnabled(m.undo);
    menus_.redo->setEnabled(m.redo);
    menus_.copy->setEnabled(m.copy);
    menus_.cut->setEnabled(m.cut);
    menus_.deleteEvents->setEnabled(m.remove);
    menus_.selectAll->setEnabled(m.selectAll);
    menus_.paste->setEnabled(m.paste);
    menus_.properties->setEnabled(m.property);
    menus_.syncWithFileList->setChecked(m.syncChecked);
    menus_.syncWithFileList->setEnabled(m.syncEnabled);
    menus_.insertAction->setEnabled(m.insertAction);
  }
  draw();
  // The list takes the wheel whenever it gains focus, even during a build.
  w_->wheelHook->take(BasWheelMouse::kEventList);
}

void EventListArea::onFocusOut() {
  // Only the list's own hook: the file list may hold the wheel already.
  w_->wheelHook->release(BasWheelMouse::kEventList);
  // On blur every action is disabled; only the sync check mark comes from the core.
  const elm::EventEditMenu m = elm::BlurMenuState(menus_.syncWithFileList->isChecked());
  for (QAction* a : {menus_.undo, menus_.redo, menus_.copy, menus_.cut, menus_.deleteEvents, menus_.selectAll,
                     menus_.paste, menus_.properties, menus_.syncWithFileList, menus_.insertAction})
    a->setEnabled(false);
  menus_.syncWithFileList->setChecked(m.syncChecked);
  draw();
}

// ---- commands ------------------------------------------------------------------------

void EventListArea::stepValue(int step) {
  // The core returns false when nothing changed; then neither the menu states nor a shown dialog
  // are touched.
  if (w_->buildRunning() || !EventCommands::StepValue(step)) return;
  followCommand();
  EventsChangedUnderDialog(*w_);
}

void EventListArea::stepTargets(int step) {
  if (w_->buildRunning() || !EventCommands::StepTargets(step)) return;
  followCommand();
  EventsChangedUnderDialog(*w_);
}

void EventListArea::copy() {
  if (w_->buildRunning()) return;
  // Copy leaves the rows as they were, so only the menu states need to follow.
  Desktop().clipboard->setText(ToQ(EventCommands::Copy()));
  followCommand();
}

void EventListArea::cut() {
  if (w_->buildRunning()) return;
  Desktop().clipboard->setText(ToQ(EventCommands::Cut()));
  // Cut and Delete change the rows, so they go through onClicked to reload the views, not just the
  // menu states.
  onClicked();
}

void EventListArea::deleteEvents() {
  if (w_->buildRunning()) return;
  EventCommands::Delete();
  onClicked();
}

void EventListArea::paste() {
  if (w_->buildRunning() || !EventCommands::Paste()) return;
  followCommand();
  EventsChangedUnderDialog(*w_);
}

void EventListArea::addAction() {
  if (w_->buildRunning() || !EventCommands::AddAction()) return;
  followCommand();
  // The property dialog loads the new action before it is shown.
  w_->ListEventPropertyLoad();
  w_->ListEventProperty();
}

// ---- tab strip -------------------------------------------------------------------------

namespace {
// The head was made an EventListHead when the area was set up.
elm::TabStripMouse& HeldTab(QWidget* head) { return static_cast<EventListHead*>(head)->tabMouse(); }
}  // namespace

void EventListArea::onHeadMouseDown(int, int, int x, int y) {
  if (w_->buildRunning()) return;
  // The press may switch the shown timeline; followCurrentEvent then reloads the views if the
  // current event moved.
  elm::TabMouseDown(HeldTab(head_), x, y, TabsShown());
  followCurrentEvent();
}

void EventListArea::onHeadMouseMove(int, int, int x, int) {
  // The drag cursor appears once the core reports that a tab is being dragged.
  if (elm::TabMouseMove(HeldTab(head_), x)) head_->setCursor(Qt::DragMoveCursor);
}

void EventListArea::onHeadMouseUp(int button, int, int x, int y) {
  if (w_->buildRunning()) return;
  // Only the right button can ask for a popup; the core names which menu, if any.
  const elm::TabPopup popup = elm::TabMouseUp(HeldTab(head_), button == elm::kRightButton, x, y, TabsShown());
  drawTabsAndHeader();
  popUpTabMenu(popup, QPoint(x, y));
}

void EventListArea::onHeadContextMenu() {
  if (w_->buildRunning()) return;
  const elm::TabKeyPopup key = elm::TabMenuKey(HeldTab(head_), TabsShown());
  if (key.popup != elm::TabPopup::None) popUpTabMenu(key.popup, QPoint(key.x, key.y));
}

void EventListArea::popUpTabMenu(elm::TabPopup popup, const QPoint& place) {
  const QPoint at = head_->mapToGlobal(place);
  if (popup == elm::TabPopup::TabMenu) {
    Desktop().popups->exec(menus_.spriteTab, at, nullptr);
  } else if (popup == elm::TabPopup::SpriteMenu) {
    if (QAction* shown = BuildSpriteMenu()) Desktop().popups->exec(menus_.timeline, at, shown);
  }
  // Whatever popup ran, the event dialog is unloaded unless the preference keeps it
  // (dispEventProperty 1).
  if (P().dispEventProperty != 1) ui::Windows().unloadEventDialog();
  head_->unsetCursor();
  // The held tab's mouse state ends only after the popup call and the cursor reset.
  elm::TabMouseFinish(HeldTab(head_));
}

void EventListArea::onHeadDoubleClick() {
  if (w_->buildRunning()) return;
  elm::TabDoubleClick(TabsShown());
  followCurrentEvent();
}

void EventListArea::closeSpriteTab() {
  elm::CloseHeldTab(HeldTab(head_));
  drawTabsAndHeader();
}

QAction* EventListArea::BuildSpriteMenu() {
  // Deletes the sprite entries from the last build but keeps slot 0, so repeated popups do not
  // pile up entries; a deleted QAction also leaves the menu.
  while (timelineActions.size() > 1) {
    delete timelineActions.back();
    timelineActions.pop_back();
  }
  std::vector<GUICore::SpriteMenuEntry> entries;
  int32_t position = 0;
  // On failure the old entries are already gone and no menu is shown.
  if (!GUICore::BuildSpriteMenu(entries, position)) return nullptr;
  for (size_t k = 0; k < entries.size(); ++k) {
    auto* a = new QAction(ToQ(entries[k].caption), menus_.timeline);
    // Names and slots start at 1 because slot 0 is the main timeline.
    a->setObjectName(QStringLiteral("timelineActions_%1").arg(k + 1));
    a->setData(entries[k].timeline);
    menus_.timeline->addAction(a);
    const int index = static_cast<int>(k + 1);
    // The lambda keeps the slot index, not the action, and showTimeline checks it against the
    // current list.
    connect(a, &QAction::triggered, this, [this, index] { showTimeline(index); });
    timelineActions.push_back(a);
  }
  // The entry of the shown timeline is the default; the main timeline's
  // entry when a sprite's is not listed.
  return timelineActions[static_cast<size_t>(position) < timelineActions.size() ? static_cast<size_t>(position) : 0];
}

void EventListArea::showTimeline(int k) {
  // A slot index from an earlier, longer menu falls outside the list here and is ignored.
  if (w_->buildRunning() || k < 0 || static_cast<size_t>(k) >= timelineActions.size()) return;
  // The timeline number comes from the action's data, not from its slot.
  GUICore::ShowTimeline(timelineActions[static_cast<size_t>(k)]->data().toInt(), false);
  followCurrentEvent();
}

}  // namespace tesmiro::gui
