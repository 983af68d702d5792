#include "project/import.h"

#include <cstdint>
#include <new>
#include <set>
#include <unordered_map>

#include "project/build_lock.h"
#include "project/events.h"
#include "project/gui_core.h"
#include "project/paths.h"
#include "project/project_file.h"
#include "project/store.h"
#include "project/store_commands.h"
#include "project/store_undo.h"
#include "project/timelines.h"
#include "project/window_services.h"

namespace tesmiro::GUICore {
namespace {

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// Where each imported item goes, worked out before the store changes.
struct ImportPlan {
  std::vector<StoreItem> items;  // with their final IDs and paths
  std::vector<int32_t> oldIds;   // ID each had in the imported file
  std::vector<bool> replaces;    // the item takes the place of a store item with its ID
  int32_t spriteId = 0;          // the sprite made of the main timeline, 0 for none
  std::vector<std::string> missing;  // stored paths of files found nowhere
};

// Runs the renumbering on the IDs alone; false with a message when an ID
// would leave the store's range or the store would overflow.
bool Plan(TSMModule::ProjectData& data, const std::string& importFolder, int32_t offset, int32_t limit,
          int32_t options, int32_t spriteId, ImportPlan& plan, std::string& message) {
  // The store as the import would leave it, and its IDs for quick lookups.
  std::vector<StoreItem> store = State().store.items();
  std::set<int32_t> ids;
  for (const StoreItem& s : store) ids.insert(s.id);
  auto taken = [&](int32_t id) { return ids.count(id) != 0; };

  for (StoreItem item : data.store) {
    const int32_t oldId = item.id;
    bool duplicate = false;
    if (IsFileKind(item.kind)) {
      if (auto found = PathModule::LocateFile(item.name, importFolder)) {
        item.name = *found;
      } else {
        plan.missing.push_back(item.name);
      }
      if ((options & kImportReuseDuplicates) != 0) {
        for (const StoreItem& s : store) {
          if (s.name != item.name) continue;
          StoreItem candidate = item;
          candidate.id = s.id;
          if (StoreItemsEqual(s, candidate)) {
            item = s;
            duplicate = true;
            break;
          }
        }
      }
    }
    int32_t id = item.id;
    bool replaces = false;
    if (id < limit && !duplicate) {
      // A negative offset must not turn a file into a folder ID or 0, nor
      // may any ID leave the 32-bit range.
      int64_t moved = int64_t{id} + int64_t{Sign(id)} * offset;
      while (moved >= INT32_MIN && moved <= INT32_MAX && taken(static_cast<int32_t>(moved))) moved += Sign(id);
      if (moved < INT32_MIN || moved > INT32_MAX || (moved > 0) != (oldId > 0) || moved == 0) {
        message = "IDのオフセット " + std::to_string(offset) + " は使えません。";
        return false;
      }
      id = static_cast<int32_t>(moved);
    } else if (taken(id)) {
      std::erase_if(store, [&](const StoreItem& s) { return s.id == id; });
      replaces = true;
    }
    if (id > kMaxStoreItemId) {
      message = "素材ID " + std::to_string(oldId) + " は " + std::to_string(id) +
                " になり、9999を超えるため読み込めません。IDのオフセットを小さくしてください。";
      return false;
    }
    item.id = id;
    ids.insert(id);
    store.push_back(item);
    plan.items.push_back(item);
    plan.oldIds.push_back(oldId);
    plan.replaces.push_back(replaces);
  }

  if ((options & kImportMainAsSprite) != 0) {
    int32_t id = spriteId < 1 ? offset + 1 : spriteId;
    while (taken(id)) ++id;
    if (id > kMaxStoreItemId) {
      message = "新しいスプライトのIDが9999を超えるため読み込めません。";
      return false;
    }
    plan.spriteId = id;
    store.push_back(StoreItem{});
  }
  if (static_cast<int64_t>(store.size()) > kMaxStoreItems) {
    message = "素材の数が上限 (9999) を超えるため読み込めません。";
    return false;
  }
  return true;
}

// The new ID of the imported sprite whose old ID is `oldId`; 0 when none.
int32_t ImportedSpriteId(int32_t oldId, const ImportPlan& plan) {
  for (size_t i = 0; i < plan.oldIds.size(); ++i)
    if (plan.oldIds[i] == oldId && plan.items[i].kind == StoreItemKind::Sprite) return plan.items[i].id;
  return 0;
}

// What the import makes of the open project, worked out beside it: the
// store as the import leaves it, the open timelines it takes out (with the
// replaced sprites) and what it appends. The open project's timelines are
// staged by their owners alone; their events are never copied.
struct Merge {
  StoreList store;
  std::vector<Timeline> kept;    // the open timelines left, without events
  std::vector<int32_t> deleted;  // open timelines taken out, each index counted after those before
  bool deletesSprite = false;
  std::vector<Timeline> added;   // appended in order
  OneBased<EventRecord> events;  // appended to the working list
  bool showsMain = false;        // the main timeline is shown first
  std::string caption;           // with the unsaved mark
};

// Lays the imported records into the merge as the import leaves them,
// every store-item reference following the new IDs.
void Stage(TSMModule::ProjectData& data, const ImportPlan& plan, int32_t options, const std::string& spriteName,
           Merge& merge) {
  const Model& m = State();
  merge.store = m.store;
  merge.kept.reserve(m.timelines.size());
  for (const Timeline& t : m.timelines) merge.kept.push_back(Timeline{{}, t.owner, t.key});
  for (size_t i = 0; i < plan.items.size(); ++i) {
    if (plan.replaces[i] && DeleteStoreItemFrom(merge.store, merge.kept, merge.deleted, plan.items[i].id))
      merge.deletesSprite = true;
    merge.store.push_back(plan.items[i]);
  }

  // RemapID for every event field, looked up instead of searched.
  std::unordered_map<int32_t, int32_t> newIds;
  for (size_t i = 0; i < plan.oldIds.size() && i < plan.items.size(); ++i)
    newIds.emplace(plan.oldIds[i], plan.items[i].id);
  auto remap = [&](int32_t& id) {
    auto it = newIds.find(id);
    if (it != newIds.end()) id = it->second;
  };

  for (size_t i = 0; i < plan.items.size(); ++i) {
    if (data.store.items()[i].kind != StoreItemKind::VectorImage) continue;
    int32_t target = data.store.items()[i].param;
    remap(target);
    int32_t position = merge.store.indexOf(plan.items[i].id);
    if (position >= 1) merge.store.at(position).param = target;
  }

  // Where the appended timelines will stand.
  const auto appended = [&merge] { return static_cast<int32_t>(merge.kept.size() + merge.added.size()) - 1; };
  for (size_t t = 0; t < data.timelines.size(); ++t) {
    Timeline& timeline = data.timelines[t];
    for (EventRecord& e : timeline.events) {
      remap(e.itemId);
      remap(e.downItemId);
      remap(e.overItemId);
      remap(e.hitItemId);
    }
    if (t == 0 && (options & kImportMainAsSprite) != 0) {
      StoreItem sprite = NewStoreItem(StoreItemKind::Sprite);
      sprite.id = plan.spriteId;
      sprite.name = spriteName;
      sprite.width = data.settings.width;
      sprite.height = data.settings.height;
      timeline.owner = sprite.id;
      merge.added.push_back(std::move(timeline));
      sprite.param = appended();
      merge.store.push_back(sprite);
    } else if (t == 0) {
      if ((options & kImportSkipMainEvents) == 0) merge.events = std::move(timeline.events);
    } else if (int32_t owner = ImportedSpriteId(timeline.owner, plan); owner != 0) {
      // A timeline that no imported sprite owns is left behind: under its
      // old owner ID it could capture a sprite of the open project.
      timeline.owner = owner;
      merge.added.push_back(std::move(timeline));
      int32_t position = merge.store.indexOf(owner);
      if (position >= 1) merge.store.at(position).param = appended();
    }
  }
}

// Takes the merge over but for the events it appends (JoinEvents). Room
// was made for everything it adds, so nothing here allocates, and it cannot
// stop halfway; the main timeline's events become the working list by
// moving. True when a sprite's tab went with its timeline.
bool Commit(Merge& merge) noexcept {
  Model& m = State();
  if (merge.showsMain) MoveWorkingList(0);
  m.store = std::move(merge.store);
  bool tabs = false;
  for (const int32_t t : merge.deleted) {
    const int32_t owner = m.timelines[static_cast<size_t>(t)].owner;
    for (size_t k = 1; owner > 0 && k < m.tabs.size(); ++k) {
      if (m.tabs[k].spriteId == owner) {
        m.tabs.erase(m.tabs.begin() + static_cast<std::ptrdiff_t>(k));
        tabs = true;
        break;
      }
    }
    m.timelines.erase(m.timelines.begin() + t);
  }
  for (Timeline& timeline : merge.added) {
    timeline.key = NewTimelineKey();
    m.timelines.push_back(std::move(timeline));
  }
  ClearStoreUndo();
  return tabs;
}

// The rest of the taking over, which cannot fail either.
void JoinEvents(Merge& merge) noexcept {
  Model& m = State();
  for (EventRecord& e : merge.events) m.events.push_back(std::move(e));
  m.modified = -1;
  m.caption.swap(merge.caption);
}

// Memory that runs out as the windows are told costs that one notice alone.
template <typename Notice>
void Tell(const Notice& notice) {
  try {
    notice();
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

Result<void> ImportProject(const std::string& path, int32_t idOffset, int32_t idLimit, int32_t options,
                          const std::string& spriteName, int32_t spriteId) {
  if (BuildInProgress()) return Failure{"SWF生成中はインポートできません。"};
  // Both projects are in memory until the merge is taken over: everything
  // it needs is made before the open project changes, so that memory that
  // runs out leaves that project as it was.
  Merge merge;
  std::vector<std::string> missing;
  Model& m = State();
  try {
    Result<TSMModule::ProjectData> loaded = TSMModule::LoadProjectFile(path);
    if (!loaded) return Failure{loaded.message()};
    std::string message;
    ImportPlan plan;
    if (!Plan(*loaded, GetFolderPart(path), idOffset, idLimit, options, spriteId, plan, message))
      return Failure{message};
    Stage(*loaded, plan, options, spriteName, merge);
    missing = std::move(plan.missing);
    // Deleting a sprite shows the main timeline first, its events the
    // working list the imported ones join.
    merge.showsMain = merge.deletesSprite && m.shownTimeline != 0;
    merge.caption = MarkedCaption(-1);
    m.timelines.reserve(m.timelines.size() + merge.added.size());
    OneBased<EventRecord>& working = merge.showsMain ? m.timelines[0].events : m.events;
    working.items().reserve(working.items().size() + merge.events.items().size());
    m.storeUndo.reserve(1);
  } catch (const std::bad_alloc&) {
    // What was staged goes before the message is made.
    merge = Merge{};
    missing = {};
    return Failure{TSMModule::NoMemoryReason()};
  }
  const bool captionChanged = merge.caption != Caption();
  const bool tabsChanged = Commit(merge);

  // The project holds the import from here on: memory that runs out while
  // the windows are told must neither pass it off as failed nor end the
  // program.
  if (merge.showsMain) {
    // Shown before the imported events join it, whose labels stay as they came.
    Tell([] {
      ShowTimeline(0, false);
      ui::Windows().focusFileList();
    });
  }
  JoinEvents(merge);
  if (tabsChanged) Tell([] { ui::Windows().drawTabsAndHeader(); });
  if (captionChanged) Tell([] { ui::Windows().setCaption(Caption()); });
  // Imported all the same: the files may still turn up beside this project.
  Tell([&missing] {
    std::vector<std::string> lines;
    for (const std::string& name : missing) lines.push_back("[" + name + "]");
    StoreCommands::WarnWithList("インポートした素材の次のファイルが、記録された場所にもインポートしたプロジェクトの"
                                "フォルダにもありません。",
                                lines);
  });
  return {};
}

void RemapID(int32_t& id, const std::vector<int32_t>& oldIds, const std::vector<StoreItem>& imported) {
  for (size_t i = 0; i < oldIds.size() && i < imported.size(); ++i) {
    if (oldIds[i] == id) {
      id = imported[i].id;
      return;
    }
  }
}

}  // namespace tesmiro::GUICore
