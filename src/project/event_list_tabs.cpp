/*
 * Lays out and drives the sprite tab strip over the event list, whose tab records live in the
 * shared model's tabs vector with the main tab first. LayoutTabs prunes tabs whose sprite has left
 * the store and writes each tab's edges and active flag back into those records, which HitTestTab
 * and TabMenuKey then read. The mouse functions carry the held tab in a caller-owned TabStripMouse
 * from TabMouseDown through TabMouseUp or TabMenuKey to TabMouseFinish. FitText, MeanColor and
 * FindNextLabelRow serve the painter and the list's keys.
 */
#include "project/event_list_tabs.h"

#include <algorithm>
#include <cstdlib>

#include "project/list_models.h"
#include "project/model.h"
#include "project/store.h"
#include "project/timelines.h"
#include "project/window_services.h"

namespace tesmiro::EventListModule {
namespace {

bool IsSpriteItem(int32_t id) {
  const int32_t p = GUICore::FindStoreIndexByID(id);
  // A store index of 0 counts as no item.
  return p != 0 && GUICore::State().store.at(p).kind == StoreItemKind::Sprite;
}

// Removes the sprite tabs whose sprite is no longer in the store.
void RemoveStaleTabs() {
  auto& tabs = GUICore::State().tabs;
  // Starts past the first tab, so the main tab is never removed.
  if (tabs.size() <= 1) return;
  tabs.erase(std::remove_if(tabs.begin() + 1, tabs.end(), [](const SpriteTab& t) { return !IsSpriteItem(t.spriteId); }),
             tabs.end());
}

// A right click's popup: the held sprite tab's, else the timeline menu.
TabPopup PopupOfHeldTab(const TabStripMouse& mouse) {
  // A held tab at position 2 or beyond gives TabMenu; no held tab (0, which the main tab always
  // leaves) gives SpriteMenu.
  return mouse.pressedTab >= 2 ? TabPopup::TabMenu : TabPopup::SpriteMenu;
}

}  // namespace

TabStripLayout LayoutTabs(int32_t scaleWidth, bool tabsShown) {
  TabStripLayout layout;
  if (!tabsShown) return layout;
  layout.headTop = kTabStripHeight;
  GUICore::Model& m = GUICore::State();
  RemoveStaleTabs();
  if (m.tabs.empty()) return layout;
  const int32_t n = static_cast<int32_t>(m.tabs.size());
  // The correction turns the truncating division into a floor for a negative width. Example:
  // scaleWidth 500 with 3 tabs gives 498 / 3 = 166, capped at 160, so the tabs span 1..160,
  // 161..320 and 321..480.
  const int32_t w = std::min(kMaxTabWidth, (scaleWidth - 2) / n - ((scaleWidth - 2) % n < 0 ? 1 : 0));
  for (int32_t i = 0; i < n; ++i) {
    SpriteTab& tab = m.tabs[static_cast<size_t>(i)];
    tab.left = w * i + 1;
    tab.right = w * (i + 1);
    TabFace face;
    face.left = tab.left;
    face.right = tab.right;
    face.number = i + 1;
    if (tab.spriteId == 0) {
      face.caption = "メイン";
      face.active = m.shownTimeline == 0;
    } else {
      face.caption = GUICore::GetStoreItemByID(tab.spriteId).name;
      // A sprite without a timeline would otherwise claim the main timeline.
      const int32_t t = GUICore::FindTimelineOfSprite(tab.spriteId);
      face.active = t != 0 && t == m.shownTimeline;
    }
    // The record keeps -1 for active, 0 otherwise.
    tab.active = face.active ? -1 : 0;
    layout.tabs.push_back(std::move(face));
  }
  return layout;
}

int32_t HitTestTab(int32_t x, int32_t y, bool tabsShown) {
  if (!tabsShown || y >= kTabStripHeight) return 0;
  const auto& tabs = GUICore::State().tabs;
  for (size_t i = 0; i < tabs.size(); ++i) {
    // Edges come from the last LayoutTabs; the first tab whose span holds x wins.
    if (tabs[i].left <= x && x <= tabs[i].right) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

std::string FitText(const std::string& text, int32_t width, const std::function<int32_t(const std::string&)>& measure) {
  if (measure(text) <= width) return text;
  // Character boundaries of the UTF-8 text, longest head first.
  std::vector<size_t> ends;
  for (size_t i = 1; i <= text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a cut is placed only before a lead
    // byte or at the end.
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
  }
  // Example: "ab" followed by a three-byte character has cuts at 5, 2 and 1, tried in that order,
  // each head with "..." added.
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    std::string head = text.substr(0, *it) + "...";
    if (measure(head) <= width) return head;
  }
  return "";
}

uint32_t MeanColor(uint32_t a, uint32_t b) {
  uint32_t result = 0;
  // Only the three low bytes are averaged, so the top byte, and with it a system-colour flag,
  // comes out 0. Example: red channels 0xFF and 0x01 give 0x80.
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t mean = (((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2;
    result |= mean << shift;
  }
  return result;
}

int32_t FindNextLabelRow(int32_t row, int32_t step) {
  // 64-bit so a page or row-count step cannot overflow.
  const int64_t first = static_cast<int64_t>(row) + step;
  if (step == 0 || first < 0 || first >= RowCount()) return row;
  int32_t r = static_cast<int32_t>(first);
  while (true) {
    if (RowText(r).kind == kLabelKindText) return r;
    const int64_t next = static_cast<int64_t>(r) + step;
    // Example: from row 5 with step -1 and no label row above, the search stops at row 0.
    if (next < 0 || next >= RowCount()) return r;
    r = static_cast<int32_t>(next);
  }
}

void TabMouseDown(TabStripMouse& mouse, int32_t x, int32_t y, bool tabsShown) {
  mouse.pressedTab = HitTestTab(x, y, tabsShown);
  if (mouse.pressedTab < 1) return;
  mouse.pressX = x;
  const int32_t spriteId = GUICore::State().tabs[static_cast<size_t>(mouse.pressedTab - 1)].spriteId;
  // The main tab shows timeline 0; a sprite tab shows the timeline found for its sprite.
  GUICore::ShowTimeline(spriteId == 0 ? 0 : GUICore::FindTimelineOfSprite(spriteId), false);
  // The main tab can be neither dragged nor closed.
  if (mouse.pressedTab == 1) mouse.pressedTab = 0;
}

bool TabMouseMove(const TabStripMouse& mouse, int32_t x) {
  // 64-bit so the difference cannot overflow; a horizontal move of more than 3 pixels counts as a
  // drag.
  return mouse.pressedTab >= 1 && std::abs(static_cast<int64_t>(x) - mouse.pressX) > 3;
}

TabPopup TabMouseUp(TabStripMouse& mouse, bool rightButton, int32_t x, int32_t y, bool tabsShown) {
  const int32_t p = mouse.pressedTab;
  if (p >= 1) {
    const int32_t q = HitTestTab(x, y, tabsShown);
    if (q >= 2) {
      // A drop on the held tab itself moves nothing but still repaints.
      MoveSpriteTab(p, q);
      // The held position follows the tab, so the popup and CloseHeldTab act on it where it now
      // is.
      mouse.pressedTab = q;
      ui::Windows().drawTabsAndHeader();
    }
  }
  if (!rightButton) return TabPopup::None;
  return PopupOfHeldTab(mouse);
}

TabKeyPopup TabMenuKey(TabStripMouse& mouse, bool tabsShown) {
  // Nothing opens while the mouse holds a tab.
  if (mouse.pressedTab != 0) return {};
  const auto& tabs = GUICore::State().tabs;
  // Without a shown strip the popup opens at (0, 0) and no tab is held.
  TabKeyPopup key{TabPopup::SpriteMenu, 0, tabsShown ? kTabBottom : 0};
  for (size_t i = 0; tabsShown && i < tabs.size(); ++i) {
    if (tabs[i].active == 0) continue;
    // As TabMouseDown: the main tab is never held.
    mouse.pressedTab = i == 0 ? 0 : static_cast<int32_t>(i) + 1;
    key.x = tabs[i].left;
    break;
  }
  key.popup = PopupOfHeldTab(mouse);
  return key;
}

void TabMouseFinish(TabStripMouse& mouse) { mouse = TabStripMouse{}; }

void CloseHeldTab(const TabStripMouse& mouse) {
  if (mouse.pressedTab < 2) return;
  // The record index is the position minus 1.
  GUICore::CloseSpriteTab(mouse.pressedTab - 1);
}

void TabDoubleClick(bool tabsShown) {
  if (!tabsShown) GUICore::ShowTimeline(0, false);
}

void MoveSpriteTab(int32_t from, int32_t to) {
  auto& tabs = GUICore::State().tabs;
  const int32_t n = static_cast<int32_t>(tabs.size());
  if (from < 2 || to < 2 || from > n || to > n || from == to) return;
  SpriteTab tab = tabs[static_cast<size_t>(from - 1)];
  tabs.erase(tabs.begin() + (from - 1));
  // Example: tabs [main, A, B, C] moved from 2 to 4 become [main, B, C, A].
  tabs.insert(tabs.begin() + (to - 1), tab);
}

}  // namespace tesmiro::EventListModule
