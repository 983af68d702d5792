// The file list's commands: adding paths and dropped folders, deleting,
// new folders, texts and sprites with their property dialog, duplicating,
// the add-file filter, and events made from the selected materials.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <tuple>

#include "project/events.h"
#include "project/file_list_view.h"
#include "project/model_fixture.h"
#include "project/project_file.h"
#include "project/store_commands.h"
#include "project/timelines.h"
#include "support/unreadable.h"
#include "support/user_text.h"

namespace tesmiro {
namespace {

// Helpers that read the model back in a form tests can compare: store IDs in store order, the
// marked rows of the file list, a chosen set of marks, and real files written into the fixture's
// folder.
class StoreCommandsTest : public testing::ModelTest {
 protected:
  // Store order, not row order, so items inside a closed folder still show here; folders appear
  // with their negative IDs.
  static std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    for (const auto& item : GUICore::State().store) ids.push_back(item.id);
    return ids;
  }
  // Rows are 1-based, and only rows the list shows are counted. A folder closed with one item
  // inside is one row, so the first test sees 3 rows for 4 items.
  static std::vector<int32_t> SelectedRows() {
    std::vector<int32_t> rows;
    for (int32_t r = 1; r <= FileListModule::RowCount(); ++r) {
      // Any nonzero mark counts as selected; SelectOnly below writes -1.
      if (FileListModule::Current().rows.at(r).selected != 0) rows.push_back(r);
    }
    return rows;
  }
  static void SelectOnly(std::initializer_list<int32_t> rows) {
    // Marks are cleared first, so the rows given are the only ones selected afterwards.
    FileListModule::ClearRowMarks();
    for (int32_t r : rows) FileListModule::Current().rows.at(r).selected = -1;
  }
  // Writing the same name again yields the same path, which is how the drop tests pass one file
  // twice.
  std::string File(const std::string& name, const std::string& text = "x") {
    WriteFile(dir.path() / name, text);
    return (dir.path() / name).string();
  }
};

// Store a(1), folder(-1) closed over in(2), then b(3). Inserting before row 3 puts the three known
// kinds after in.png, inside the store but outside the closed folder, and gives them IDs 4, 5 and
// 6. s.unknown has no kind and is left out.
TEST_F(StoreCommandsTest, PathsGoBeforeTheRowInOrderEvenBeforeTheLastRow) {
  AddItem("png", "/m/a.png");
  int32_t closed = AddItem("folder");
  AddIntoFolder(closed, "png", "/m/in.png");
  GUICore::SetFolderOpen(GUICore::FindStoreIndexByID(closed), 0);
  AddItem("png", "/m/b.png");
  ASSERT_EQ(FileListModule::RowCount(), 3);  // a, the closed folder, b
  const std::vector<std::string> paths = {File("p.png"), File("q.mp3"), File("r.kvg"), File("s.unknown")};
  // row and mode are in/out: after the add, row names the row that was at the position before, now
  // pushed down.
  int32_t row = 3, mode = 0;
  EXPECT_TRUE(StoreCommands::ListJpegStoreAddFiles(paths, row, mode));
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, -1, 2, 4, 5, 6, 3}));
  // Rows are now a, folder, p, q, r, b, so b has moved from row 3 to row 6.
  EXPECT_EQ(row, 6);
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{3, 4, 5}));
  // The new rows are the selection, and the cursor lands on the last of them.
  EXPECT_EQ(FileListModule::Current().cursorRow, 5);

  // Before a row that follows a closed folder.
  row = 2;
  // Row 2 is the folder row itself in mode 0, so t and u take IDs 7 and 8 ahead of the folder, not
  // inside it.
  EXPECT_TRUE(StoreCommands::ListJpegStoreAddFiles({File("t.png"), File("u.png")}, row, mode));
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 7, 8, -1, 2, 4, 5, 6, 3}));

  // A path already in the store is not added again, but its row is selected.
  row = 1;
  // Returns false because nothing was added. Rows are now a, t, u, folder, p, so p's existing row
  // 5 becomes the only selection.
  EXPECT_FALSE(StoreCommands::ListJpegStoreAddFiles({paths[0]}, row, mode));
  EXPECT_EQ(GUICore::StoreItemCount(), 9);
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{5}));
}

// The folder's files are taken in name order (a.jpg before b.png). Dot files and subfolders are
// skipped. The folder item is stored open (flags 1) with param 2, its number of items. other.png,
// dropped alongside the folder, is not added, so the count is 4 with a.png.
TEST_F(StoreCommandsTest, ADroppedFolderBecomesAnOpenFolderOfItsPlainFiles) {
  AddItem("png", "/m/a.png");
  const auto folder = dir.path() / "Pictures";
  std::filesystem::create_directories(folder / "sub");
  WriteFile(folder / "b.png", "x");
  WriteFile(folder / "a.jpg", "x");
  WriteFile(folder / ".hidden.png", "x");
  WriteFile(folder / "sub" / "c.png", "x");
  int32_t row = 1, mode = 0;
  EXPECT_TRUE(StoreCommands::ListJpegStoreAddFiles({folder.string(), File("other.png")}, row, mode));
  const auto& store = GUICore::State().store;
  ASSERT_EQ(store.count(), 4);
  EXPECT_EQ(store.at(1).name, "Pictures");
  EXPECT_EQ(store.at(1).flags, 1);
  EXPECT_EQ(store.at(1).param, 2);
  EXPECT_EQ(store.at(2).name, (folder / "a.jpg").string());
  EXPECT_EQ(store.at(3).name, (folder / "b.png").string());
  EXPECT_TRUE(SelectedRows().empty());

  // Onto a folder row (mode 1) the files go into that folder.
  const auto more = dir.path() / "More";
  std::filesystem::create_directories(more);
  WriteFile(more / "d.png", "x");
  row = 1;
  mode = 1;
  // Mode 1 on row 1, the Pictures folder, appends d.png after that folder's items, at store index
  // 4, and raises its param to 3.
  EXPECT_TRUE(StoreCommands::ListJpegStoreAddFiles({more.string()}, row, mode));
  EXPECT_EQ(store.count(), 5);
  EXPECT_EQ(store.at(1).param, 3);
  EXPECT_EQ(store.at(4).name, (more / "d.png").string());
}

// With the store at kMaxStoreItems, no folder item is created for a dropped folder. The refusal is
// a single message, and row and mode come back untouched.
TEST_F(StoreCommandsTest, AFullStoreRefusesAFolderOnceAndKeepsThePosition) {
  auto& store = GUICore::State().store;
  for (int32_t i = 1; i <= kMaxStoreItems; ++i) {
    StoreItem item = NewStoreItem(StoreItemKind::RasterImage);
    item.id = i;
    item.name = "/m/" + std::to_string(i) + ".png";
    store.push_back(item);
  }
  GUICore::RefreshFileList();
  const auto folder = dir.path() / "Many";
  std::filesystem::create_directories(folder);
  for (int i = 0; i < 5; ++i) WriteFile(folder / (std::to_string(i) + ".png"), "x");
  int32_t row = 2, mode = 0;
  EXPECT_FALSE(StoreCommands::ListJpegStoreAddFiles({folder.string()}, row, mode));
  EXPECT_EQ(ui.messages.size(), 1u);  // told once, not once per file
  EXPECT_EQ(row, 2);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(store.count(), kMaxStoreItems);
  // Item 1 is still the first raster item; no folder took its place.
  EXPECT_EQ(store.at(1).flags, 0);
}

// Many files dropped at once: each takes the first free ID as it comes, a
// file already in the list (or earlier in the same drop) is not added again,
// and all of it is one undo step.
TEST_F(StoreCommandsTest, DroppedFilesIntoAFolderFillIdGapsAndSkipDuplicates) {
  // Before the drop: a(1), open F(-1) over known(3) and in(4), empty closed G(-3), b(7). Folders
  // are open because their flags are set from id < 0.
  auto& store = GUICore::State().store;
  const std::string known = File("known.png");
  for (auto [id, name, size] : std::vector<std::tuple<int32_t, std::string, int32_t>>{
           {1, "/m/a.png", 0}, {-1, "F", 2}, {3, known, 0}, {4, "/m/in.png", 0}, {-3, "G", 0}, {7, "/m/b.png", 0}}) {
    StoreItem item = NewStoreItem(id < 0 ? StoreItemKind::Folder : StoreItemKind::RasterImage);
    std::tie(item.id, item.name, item.param, item.flags) = std::tuple(id, name, size, int16_t{id < 0});
    store.push_back(item);
  }
  GUICore::RefreshFileList();
  GUICore::ClearStoreUndo();
  // Each new item takes the lowest free ID of its sign. p gets 2, q gets 5, t gets 6, u gets 8 and
  // v gets 9, skipping 3, 4 and 7. s.folder becomes folder -2 because -1 is taken. The second
  // p.png and known are passed over, and r.xyz is refused.
  const std::vector<std::string> paths = {File("p.png"), File("q.mp3"),   File("p.png"),      known,
                                          File("r.xyz"), File("s.folder"), File("t.txt", "hi"), File("u.sprite"),
                                          File("v.kvg")};
  auto& fl = FileListModule::Current();
  fl.insertRow = 2;  // into the folder F, at its end
  fl.insertMode = 1;
  EXPECT_TRUE(StoreCommands::AddFilesAtInsertPosition(paths));
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, -1, 3, 4, 2, 5, -2, 6, 8, 9, -3, 7}));
  // F's param counts its items: the two it had plus the six new ones.
  EXPECT_EQ(store.at(2).param, 8);
  // A dropped text file becomes a text item named by its content.
  EXPECT_EQ(store.at(8).name, "hi");
  EXPECT_EQ(store.at(9).name, "スプライト(" + std::to_string(store.at(9).param) + ")");
  // Filling a folder leaves the insert position where it was.
  EXPECT_EQ(std::pair(fl.insertRow, fl.insertMode), std::pair(2, 1));
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{3, 5, 6, 7, 10}));
  EXPECT_EQ(fl.cursorRow, 10);
  // Only the file of no kind the store holds is named, after the add.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "次のファイルは追加されませんでした。\nファイル [" + paths[4] + "] は素材にできない種類のファイルです");
  // One undo takes the whole drop back, and nothing is left to undo after it.
  GUICore::StoreUndo();
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, -1, 3, 4, -3, 7}));
  EXPECT_FALSE(GUICore::CanStoreUndo());
}

// Files the store does not take (a FIFO whatever its extension), a text
// that cannot be read and a folder that cannot be listed are named once
// after the add, each with its reason; what it takes is added as before.
TEST_F(StoreCommandsTest, WhatAnAddLeavesOutIsNamedInOneWarningWithTheReason) {
  // The FIFO gets a picture extension so that only its file type can be why it is refused.
  const auto folder = dir.path() / "sub";
  std::filesystem::create_directories(folder);
  const std::string fifo = (dir.path() / "h.png").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> paths = {File("a.png"), File("b.jpe"),      File("c.webp"),      File("d.svg"),
                                          File("e.ogg"), File("f.gif", "GIF"), File("g.txt", "hi"), folder.string(),
                                          fifo};
  // The guard makes the path unreadable only for the duration of this one add.
  auto addWhileUnreadable = [](const std::filesystem::path& locked, const std::vector<std::string>& files) {
    testing::ScopedUnreadable guard(locked);
    return StoreCommands::AddFilesAtInsertPosition(files);
  };
  // Returns true because a.png and f.gif were added, even though the other seven paths were
  // refused.
  EXPECT_TRUE(addWhileUnreadable(paths[6], paths));
  const auto& store = GUICore::State().store;
  ASSERT_EQ(store.count(), 2);
  EXPECT_EQ(store.at(2).name, paths[5]);  // the writer converts GIF pictures
  EXPECT_EQ(store.at(2).kind, StoreItemKind::RasterImage);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "警告");
  EXPECT_EQ(ui.messages[0].icon, ui::Icon::Exclamation);
  const std::string& text = ui.messages[0].text;
  std::string expected = "次のファイルは追加されませんでした。";
  for (int i : {1, 2, 3, 4}) expected += "\nファイル [" + paths[i] + "] は素材にできない種類のファイルです";
  expected += "\nファイル [" + paths[6] + "] を読み込めません：";
  // rfind at position 0 checks that the message starts with these lines in path order. The read
  // error's detail after the colon is left unchecked.
  EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
  EXPECT_NE(text.find("\nフォルダ [" + paths[7] + "] はファイルと一緒には追加できません"), std::string::npos) << text;
  EXPECT_NE(text.find("\nファイル [" + fifo + "] は通常のファイルではありません"), std::string::npos) << text;
  EXPECT_JAPANESE(text, paths);
  GUICore::StoreUndo();
  EXPECT_EQ(store.count(), 0);

  // A drop of only such files adds nothing, records no step, and says so.
  ui.messages.clear();
  // A drop where every path is refused returns false, records no undo step and still shows the
  // warning.
  EXPECT_FALSE(StoreCommands::AddFilesAtInsertPosition({paths[2]}));
  EXPECT_FALSE(GUICore::CanStoreUndo());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find(paths[2]), std::string::npos);

  // Nor does a folder that cannot be listed: no empty folder stands for it.
  ui.messages.clear();
  WriteFile(folder / "a.png", "x");
  // Here the folder is the unreadable path. Its failure and the file dropped with it are both
  // reported, and no empty folder item is stored.
  EXPECT_FALSE(addWhileUnreadable(folder, {folder.string(), paths[0]}));
  EXPECT_EQ(GUICore::StoreItemCount(), 0);
  EXPECT_FALSE(GUICore::CanStoreUndo());
  ASSERT_EQ(ui.messages.size(), 1u);
  const std::string& unlisted = ui.messages[0].text;
  EXPECT_EQ(unlisted.rfind("次のファイルは追加されませんでした。\nフォルダ [" + paths[7] + "] の中を読み込めません：", 0), 0u)
      << unlisted;
  EXPECT_NE(unlisted.find("\nファイル [" + paths[0] + "] はフォルダと一緒には追加できません"), std::string::npos) << unlisted;
  EXPECT_JAPANESE(unlisted, paths);
}

// IDs run from 1 to kMaxStoreItems - 1 with 5000 left out, so there is room for exactly two more
// items.
TEST_F(StoreCommandsTest, ADropThatFillsTheStoreStopsThereWithOneMessage) {
  auto& store = GUICore::State().store;
  for (int32_t id = 1; id < kMaxStoreItems; ++id) {
    StoreItem item = NewStoreItem(StoreItemKind::RasterImage);
    std::tie(item.id, item.name) = std::tuple(id, "/m/" + std::to_string(id) + ".png");
    if (id != 5000) store.push_back(item);  // one gap: 9,997 items
  }
  GUICore::RefreshFileList();
  GUICore::ClearStoreUndo();
  auto& fl = FileListModule::Current();
  fl.insertRow = 2;  // before the second item
  fl.insertMode = 0;
  // The repeated path is passed over once the store is full; the next new one is refused.
  EXPECT_TRUE(StoreCommands::AddFilesAtInsertPosition(
      {File("a.png"), File("b.png"), File("a.png"), File("c.png"), File("d.png")}));
  // a fills the gap at 5000 and b takes 9999. The second a.png is skipped as a duplicate, c is
  // refused as the store is full, and d is never reached.
  const auto ids = Ids();
  EXPECT_EQ(ids.size(), size_t{kMaxStoreItems});
  EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 4), (std::vector<int32_t>{1, 5000, 9999, 2}));
  // The insert position moves from 2 to 4, past the two items inserted before that row.
  EXPECT_EQ(fl.insertRow, 4);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, GUICore::kStoreFullText);
  GUICore::StoreUndo();
  // Undo removes both added items in one step.
  EXPECT_EQ(store.count(), kMaxStoreItems - 2);
}

TEST_F(StoreCommandsTest, DeletingAFolderAndItsContentsDeletesThemOnce) {
  AddItem("png", "/m/a.png");
  int32_t folder = AddItem("folder");
  AddIntoFolder(folder, "png", "/m/in.png");
  AddItem("png", "/m/b.png");
  ASSERT_EQ(FileListModule::RowCount(), 4);
  // Rows 2, 3 and 4 are the folder, its item and b. in.png is selected both directly and through
  // its folder, yet it is deleted only once.
  SelectOnly({2, 3, 4});
  FileListModule::Current().cursorRow = 4;
  GUICore::ClearStoreUndo();
  EXPECT_TRUE(StoreCommands::DeleteSelected());
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1}));
  // Only row 1 remains, so the cursor moves there and that row becomes the selection.
  EXPECT_EQ(FileListModule::Current().cursorRow, 1);
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{1}));
  GUICore::StoreUndo();
  EXPECT_EQ(GUICore::StoreItemCount(), 4);

  GUICore::NewProject();
  // An empty project has nothing to delete: the call returns false and records no undo step.
  EXPECT_FALSE(StoreCommands::DeleteSelected());
  EXPECT_FALSE(GUICore::CanStoreUndo());
}

TEST_F(StoreCommandsTest, ANewFolderInAnEmptyListIsSelectedAndItsDialogOpens) {
  int dialogs = 0;
  // The callback runs as the item's dialog. It sees the new row already selected, and returning
  // false still keeps the folder and its undo step.
  int32_t id = StoreCommands::AddNewItem("folder", [&] {
    ++dialogs;
    EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{1}));
    return false;
  });
  EXPECT_EQ(id, -1);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(FileListModule::Current().cursorRow, 1);
  EXPECT_TRUE(GUICore::CanStoreUndo());
  // A text goes before the cursor's item.
  id = StoreCommands::AddNewItem("txt", nullptr);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{id, -1}));
}

TEST_F(StoreCommandsTest, ASpriteRenumberedByItsDialogKeepsItsTimelineThroughUndoAndRedo) {
  GUICore::ClearStoreUndo();
  const int32_t timelines = GUICore::TimelineCount();
  // The dialog callback renumbers the new sprite to 50 and records that renumbering as its own
  // undo change. AddNewItem returns the ID the item has after the dialog.
  int32_t id = StoreCommands::AddNewItem("sprite", [] {
    int32_t cursorId = FileListModule::GetJpegListID(FileListModule::Current().cursorRow);
    GUICore::RecordStoreUndoChange(GUICore::kStoreUndoIdChange, cursorId, GUICore::ChangeStoreItemID(cursorId, 50));
    return true;
  });
  ASSERT_EQ(id, 50);
  ASSERT_EQ(GUICore::TimelineCount(), timelines + 1);
  const int32_t t = GUICore::FindTimelineOfSprite(50);
  ASSERT_GE(t, 1);

  // A single undo removes the sprite and its timeline, so both the add and the renumbering are
  // taken back.
  GUICore::StoreUndo();
  EXPECT_EQ(GUICore::StoreItemCount(), 0);
  EXPECT_EQ(GUICore::TimelineCount(), timelines);
  GUICore::StoreRedo();
  ASSERT_EQ(GUICore::StoreItemCount(), 1);
  const StoreItem sprite = GUICore::GetStoreItemByID(50);
  EXPECT_EQ(sprite.kind, StoreItemKind::Sprite);
  EXPECT_EQ(GUICore::TimelineCount(), timelines + 1);
  EXPECT_GE(GUICore::FindTimelineOfSprite(50), 1);
  // After redo, the sprite's param names its timeline, and that timeline's owner is 50 again.
  EXPECT_EQ(GUICore::GetTimeline(sprite.param).owner, 50);
}

// Undoing a drop takes a dropped sprite's timeline and tab away with it, as
// for a sprite made from the menu, so that none of it stays shown or saved.
TEST_F(StoreCommandsTest, UndoingADroppedSpriteTakesItsTimelineAway) {
  GUICore::ClearStoreUndo();
  ASSERT_TRUE(StoreCommands::AddFilesAtInsertPosition({File("a.png"), File("x.sprite")}));
  const StoreItem sprite = GUICore::GetStoreItem(2);
  ASSERT_EQ(sprite.kind, StoreItemKind::Sprite);
  // Showing the sprite opens a second tab. The event goes into that shown timeline, so undo must
  // clear a timeline that has content.
  GUICore::ShowTimeline(sprite.id, true);
  EventRecord placed = NewEventFor(StoreItemKind::RasterImage);
  placed.itemId = 1;
  GUICore::InsertEvent(placed, 0);
  ASSERT_EQ(GUICore::State().tabs.size(), 2u);
  GUICore::StoreUndo();
  EXPECT_EQ(GUICore::StoreItemCount(), 0);
  EXPECT_EQ(GUICore::TimelineCount(), 1);
  EXPECT_EQ(GUICore::State().shownTimeline, 0);
  EXPECT_EQ(GUICore::State().tabs.size(), 1u);
  const std::string path = (dir.path() / "p.tsm").string();
  // The project is saved and reloaded to prove the removed timeline is not written to the file.
  ASSERT_TRUE(GUICore::SaveProject(path));
  auto saved = TSMModule::LoadProjectFile(path);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->timelines.size(), 1u);

  GUICore::StoreRedo();
  const StoreItem back = GUICore::GetStoreItemByID(sprite.id);
  ASSERT_EQ(back.kind, StoreItemKind::Sprite);
  EXPECT_EQ(GUICore::TimelineCount(), 2);
  EXPECT_EQ(GUICore::GetTimeline(back.param).owner, sprite.id);
}

TEST_F(StoreCommandsTest, DuplicatesGoToTheInsertPosition) {
  AddItem("png", "/m/a.png");
  AddItem("png", "/m/b.png");
  SelectOnly({1});
  FileListModule::Current().cursorRow = 1;
  // With two rows, row 3 in mode 0 is the end of the list, so the copy of a becomes ID 3 at the
  // end.
  FileListModule::Current().insertRow = 3;
  FileListModule::Current().insertMode = 0;
  GUICore::ClearStoreUndo();
  EXPECT_TRUE(StoreCommands::DuplicateSelected());
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(GUICore::GetStoreItemByID(3).name, "/m/a.png");
  GUICore::StoreUndo();
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 2}));
  FileListModule::ClearRowMarks();
  // Nothing is selected now, so there is nothing to copy and the call returns false.
  EXPECT_FALSE(StoreCommands::DuplicateSelected());
}

TEST_F(StoreCommandsTest, TheAddFileFilterOffersPhoneSoundsForSwf4Only) {
  const std::string v4 = StoreCommands::AddFileFilter(4);
  EXPECT_NE(v4.find("*.mp3;*.wav;*.mld;*.mid;*.mmf"), std::string::npos);
  EXPECT_EQ(StoreCommands::AddFileFilter(6).find("*.mld"), std::string::npos);
  // The filter string for SWF 4 parses into six entries.
  EXPECT_EQ(DialogModule::ParseFilter(v4).size(), 6u);
}

TEST_F(StoreCommandsTest, SelectedMaterialsBecomeEventsAtTheCurrentRow) {
  // Events 100 to 105 are placed at positions 0 to 5.
  for (int i = 0; i < 6; ++i) {
    EventRecord e = NewEventFor(StoreItemKind::RasterImage);
    e.itemId = 100 + i;
    GUICore::InsertEvent(e, i);
  }
  int32_t image = AddItem("png", "/m/a.png");
  int32_t folder = AddItem("folder");
  int32_t sound = AddItem("mp3", "/m/s.mp3");
  int32_t video = AddItem("flv", "/m/v.flv");
  SelectOnly({1, 2, 3, 4});
  auto& el = EventListModule::Current();
  EventListModule::ClearRowSelection();
  // currentRow is 0-based, while GetEvent is 1-based. Row 4 is event 104, which GetEvent(5)
  // returns.
  el.currentRow = 4;  // the fifth event
  GUICore::ClearEventUndo();

  // The folder among the four selected rows is skipped, leaving three events. The callback
  // supplies the video's frame count, 90.
  int32_t inserted = StoreCommands::ListJpegStoreAddEvent([&](const StoreItem& item) { return item.id == video ? 90 : 0; });
  EXPECT_EQ(inserted, 3);
  ASSERT_EQ(GUICore::EventCount(), 9);
  EXPECT_EQ(GUICore::GetEvent(5).itemId, image);
  // The image gets frame count 1 even though the callback returned 0 for it.
  EXPECT_EQ(GUICore::GetEvent(5).frameCount, 1);
  EXPECT_EQ(GUICore::GetEvent(6).itemId, sound);
  EXPECT_EQ(GUICore::GetEvent(6).kind, 0);
  EXPECT_EQ(GUICore::GetEvent(6).frameCount, 0);
  EXPECT_EQ(GUICore::GetEvent(7).itemId, video);
  EXPECT_EQ(GUICore::GetEvent(7).frameCount, 90);
  EXPECT_EQ(GUICore::GetEvent(8).itemId, 104);  // the former fifth event
  // The current row follows event 104 to its new place, 0-based row 7.
  EXPECT_EQ(el.currentRow, 7);
  EXPECT_NE(folder, 0);
  // One event undo takes back all three inserted events.
  GUICore::EventUndo();
  EXPECT_EQ(GUICore::EventCount(), 6);
  EXPECT_EQ(GUICore::GetEvent(5).itemId, 104);

  // Only folders selected: nothing, and no undo step.
  GUICore::ClearEventUndo();
  SelectOnly({2});
  // With only a folder selected, no event is made and no undo step is recorded.
  EXPECT_EQ(StoreCommands::ListJpegStoreAddEvent(nullptr), 0);
  EXPECT_FALSE(GUICore::CanEventUndo());
}

TEST_F(StoreCommandsTest, SelectAllAndTheCursorsFile) {
  // Select-all on an empty list returns false.
  EXPECT_FALSE(StoreCommands::SelectAllStore());
  const std::string real = File("a.png");
  AddItem("png", real);
  AddItem("png", "/m/missing.png");
  EXPECT_TRUE(StoreCommands::SelectAllStore());
  EXPECT_EQ(SelectedRows(), (std::vector<int32_t>{1, 2}));
  FileListModule::Current().cursorRow = 1;
  // path is the item's name even when the file is gone; found tells whether the file is there.
  EXPECT_EQ(StoreCommands::CursorMaterialFile().path, real);
  EXPECT_TRUE(StoreCommands::CursorMaterialFile().found);
  FileListModule::Current().cursorRow = 2;
  EXPECT_EQ(StoreCommands::CursorMaterialFile().path, "/m/missing.png");
  EXPECT_FALSE(StoreCommands::CursorMaterialFile().found);
  // A FIFO is there, though no file to open.
  const std::string fifo = (dir.path() / "f.png").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  AddItem("png", fifo);
  FileListModule::Current().cursorRow = 3;
  // A FIFO at the path gets its own reason in why, the same wording the drop warning uses.
  EXPECT_EQ(StoreCommands::CursorMaterialFile().why, "通常のファイルではありません。");
}

}  // namespace
}  // namespace tesmiro
