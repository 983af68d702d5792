// What the project's readers and writers, and the import, do when memory
// runs out: the failure is told, and what was there stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "failing_allocation.h"
#include "model_fixture.h"
#include "project/backup.h"
#include "project/import.h"
#include "project/project_file.h"
#include "project/store_commands.h"
#include "project/timelines.h"
#include "rich_project.h"
#include "tsm_builder.h"

namespace tesmiro {
namespace {

namespace fs = std::filesystem;
using testing::BuildRichProject;
using testing::ReadBytes;
using testing::Touch;

const std::string kNoMemory = "を読み込めません：メモリが足りません";

class ProjectMemoryTest : public testing::ModelTest {
 protected:
  // What of the open project an import may change.
  struct Snapshot {
    std::vector<uint8_t> file;  // as saving it would write it
    std::string caption;
    int16_t modified = 0;
    size_t undoSteps = 0;
    int32_t undoPosition = 0;
    int32_t shown = 0;
    std::vector<int32_t> tabs;
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot Take(const fs::path& path) {
    GUICore::Model& m = GUICore::State();
    GUICore::SelectTimelineData(m.shownTimeline, false);
    Result<std::vector<uint8_t>> file = TSMModule::ProjectFileBytes(path.string());
    GUICore::ReleaseShownTimelineCopy();
    Snapshot taken{file ? *file : std::vector<uint8_t>{}, m.caption, m.modified, m.storeUndo.size(), m.storeUndoPos,
                   m.shownTimeline, {}};
    for (const SpriteTab& tab : m.tabs) taken.tabs.push_back(tab.spriteId);
    return taken;
  }
};

TEST(FailingAllocationTest, AnAlignedRequestTooLargeToRoundUpIsRefused) {
  volatile size_t huge = SIZE_MAX - 8;
  EXPECT_THROW(::operator delete(::operator new(huge, std::align_val_t{64}), std::align_val_t{64}), std::bad_alloc);
}

// The open project has a sprite, with its tab, its timeline and a file
// list history, that the imported one replaces. IDs from 5 on replace the
// open project's: the sprite, the video (whose file is found nowhere: a
// warning follows) and the clone.
class ImportMemoryTest : public ProjectMemoryTest {
 protected:
  void SetUp() override {
    ProjectMemoryTest::SetUp();
    BuildRichProject(dir.path());
    ASSERT_TRUE(GUICore::SaveProject(other.string()));
    ASSERT_TRUE(GUICore::SaveProject(open.string()));
  }
  // The open project as it was saved, its sprite's tab made and the sprite's
  // timeline left shown or not.
  void Reopen(bool spriteShown) {
    ASSERT_TRUE(GUICore::OpenProject(open.string()));
    GUICore::ShowTimeline(5, true);
    if (!spriteShown) GUICore::ShowTimeline(0, false);
    GUICore::SaveStoreUndoState();
    GUICore::PushStoreUndoState();
    GUICore::SetModified(false);
  }
  Result<void> Import() { return GUICore::ImportProject(otherPath, 100, 5, 0, noName, 0); }

  const fs::path open = dir / "open.tsm", other = dir / "other.tsm";
  const std::string otherPath = other.string(), noName;
};

// With the sprite's timeline shown the import shows the main one first.
class ImportAnywhereTest : public ImportMemoryTest, public ::testing::WithParamInterface<bool> {};

// An import that runs out of memory at any step leaves the open project as
// it was and says why; the one that does not makes of it what it always
// does.
TEST_P(ImportAnywhereTest, AnImportThatRunsOutOfMemoryAnywhereLeavesTheOpenProjectAsItWas) {
  Reopen(GetParam());
  const Snapshot before = Take(open);
  ASSERT_EQ(before.tabs, (std::vector<int32_t>{0, 5}));
  ASSERT_TRUE(Import().ok());
  const Snapshot imported = Take(open);
  ASSERT_FALSE(imported == before);

  int64_t n = 0;
  for (bool failed = true; failed; ++n) {
    Reopen(GetParam());
    Result<void> result;
    {
      const testing::ScopedFailingAllocationAt memory(n);
      result = Import();
      failed = memory.failed();
    }
    if (result) {
      EXPECT_TRUE(Take(open) == imported) << "allocation " << n;
    } else {
      EXPECT_EQ(result.message(), kNoMemory) << "allocation " << n;
      EXPECT_TRUE(Take(open) == before) << "allocation " << n;
    }
  }
  EXPECT_GT(n, 100);
}

INSTANTIATE_TEST_SUITE_P(Shown, ImportAnywhereTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& shown) {
                           return shown.param ? "SpriteTimeline" : "MainTimeline";
                         });

// Each notice of an import reaches the windows on its own.
TEST_F(ImportMemoryTest, ATabStripNotRedrawnForWantOfMemoryLeavesTheOtherNotices) {
  struct RunningOutOnTabs : testing::RecordingUi {
    void drawTabsAndHeader() override { throw std::bad_alloc(); }
  };
  Reopen(false);
  RunningOutOnTabs windows;
  ASSERT_TRUE(Import().ok());
  EXPECT_EQ(windows.caption, GUICore::Caption());
  EXPECT_EQ(windows.messages.size(), 1u);  // the file found nowhere
}

// Whether this process holds the file open.
bool HeldOpen(const fs::path& file) {
  std::error_code ec;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd"))
    if (fs::equivalent(fd.path(), file, ec)) return true;
  return false;
}

// Half-width katakana take one byte each in the file and three in memory:
// between the two sizes, a file's bytes can be had and its records not.
TEST_F(ProjectMemoryTest, AProjectTheMemoryCannotHoldIsRefusedAndWhatWasThereStays) {
  constexpr size_t kBelowTheFile = size_t{32} << 10, kBelowTheRecords = size_t{100} << 10;
  BuildRichProject(dir.path());
  std::string katakana;
  for (int i = 0; i < 60000; ++i) katakana += "ｱ";
  GUICore::State().timelines[1].events.at(1).text2 = katakana;
  const fs::path path = dir / "p.tsm", backup = dir / "left.tmp";
  ASSERT_TRUE(GUICore::SaveProject(path.string()));

  const int32_t items = GUICore::State().store.count(), events = GUICore::State().events.count();
  {
    const testing::ScopedFailingAllocation memory(kBelowTheRecords);
    EXPECT_EQ(GUICore::ImportProject(path.string(), 100, 10000, 0, "", 0).message(), kNoMemory);
  }
  EXPECT_EQ(GUICore::State().store.count(), items);
  EXPECT_EQ(GUICore::State().events.count(), events);
  EXPECT_FALSE(GUICore::HasUnsavedChanges());

  GUICore::SetModified(true);
  GUICore::WriteAutoBackup(backup, false);
  const std::vector<uint8_t> saved = ReadBytes(path), backedUp = ReadBytes(backup);
  ui.messages.clear();
  ui.statusLines.clear();
  {
    // Less than the text takes encoded.
    const testing::ScopedFailingAllocation memory(kBelowTheFile);
    EXPECT_FALSE(GUICore::SaveProject(path.string()));
    GUICore::WriteAutoBackup(backup, false);
  }
  const std::string cannotWrite = "] を書き込めません：メモリが足りません";
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "ファイル [" + path.string() + cannotWrite);
  EXPECT_EQ(ui.statusLines, std::vector<std::string>{"自動バックアップを保存できません。ファイル [" + backup.string() + cannotWrite});
  EXPECT_EQ(ReadBytes(path), saved);
  EXPECT_EQ(ReadBytes(backup), backedUp);
  EXPECT_TRUE(GUICore::HasUnsavedChanges());
  GUICore::State().settings.options.append(40000, ' ');
  {
    const testing::ScopedFailingAllocation memory(kBelowTheFile);
    EXPECT_FALSE(GUICore::WriteEmptyProject(dir / "_default.tsm"));
  }
  EXPECT_EQ(ui.messages.back().text, "ファイル [" + (dir / "_default.tsm").string() + cannotWrite);

  // The backup's bytes, then its records (after the question).
  for (const size_t memory : {kBelowTheFile, kBelowTheRecords}) {
    {
      const testing::ScopedFailingAllocation failing(memory);
      EXPECT_FALSE(GUICore::RestoreAutoBackup(backup));
    }
    EXPECT_EQ(ui.messages.back().text, "自動バックアップを読み込めません。\nファイル [" + backup.string() + "] " + kNoMemory)
        << memory;
  }
  EXPECT_FALSE(HeldOpen(backup));
  {
    const testing::ScopedFailingAllocation memory(kBelowTheRecords);
    EXPECT_FALSE(GUICore::OpenProject(path.string()));
  }
  EXPECT_EQ(ui.messages.back().text, "ファイル [p.tsm] " + kNoMemory);
}

// Showing a project just read takes memory too: where it runs out, Open
// and the start's restore say so as they do when the records do not fit,
// and leave an empty project; the backup stays for a later start.
TEST_F(ProjectMemoryTest, AProjectReadButNotShownForWantOfMemoryIsTold) {
  static const auto leftEmpty = [] {
    return GUICore::Caption() == GUICore::kNewProjectCaption && GUICore::State().store.empty() &&
           GUICore::State().events.empty() && GUICore::State().timelines.size() == 1;
  };
  // Runs out as the files of a project are shown, once armed; notes whether
  // what was shown had gone when the failure was told.
  struct RunningOutOnShow : testing::RecordingUi {
    void storeChanged() override {
      if (armed && !GUICore::State().store.empty()) {
        armed = false;
        throw std::bad_alloc();
      }
    }
    ui::Answer message(const std::string& title, const std::string& text, ui::Icon icon,
                       ui::Buttons buttons) override {
      emptyWhenTold = leftEmpty();
      return RecordingUi::message(title, text, icon, buttons);
    }
    bool armed = false;
    bool emptyWhenTold = false;
  };
  BuildRichProject(dir.path());
  const fs::path path = dir / "p.tsm", backup = dir / "left.tmp";
  ASSERT_TRUE(GUICore::SaveProject(path.string()));
  GUICore::SetModified(true);
  GUICore::WriteAutoBackup(backup, false);
  RunningOutOnShow windows;

  windows.armed = true;
  EXPECT_FALSE(GUICore::OpenProject(path.string()));
  EXPECT_FALSE(windows.armed);
  ASSERT_FALSE(windows.messages.empty());
  EXPECT_EQ(windows.messages.back().text, "ファイル [p.tsm] " + kNoMemory);
  EXPECT_TRUE(windows.emptyWhenTold);
  EXPECT_TRUE(leftEmpty());
  EXPECT_TRUE(GUICore::State().projectPath.empty());

  windows.armed = true;
  EXPECT_FALSE(GUICore::RestoreAutoBackup(backup));
  EXPECT_FALSE(windows.armed);
  EXPECT_EQ(windows.messages.back().text, "自動バックアップを読み込めません。\nファイル [" + backup.string() + "] " + kNoMemory);
  EXPECT_TRUE(windows.emptyWhenTold);
  EXPECT_TRUE(leftEmpty());
  EXPECT_TRUE(fs::exists(backup));
}

// A folder of many files is read into a list that grows past what the
// system lends, in the middle of the reading. The file list finds a
// material's spelling at a later rebuild, the files added from the folder
// are told as not added, and the start's backups as not readable: the one
// a crashed program left under this program's own number stays through the
// backup timer's ticks.
TEST_F(ProjectMemoryTest, AFolderReadWithoutTheMemoryForItsNamesIsLeftForLaterOrTold) {
  constexpr int kFiles = 600;
  constexpr size_t kListBytes = kFiles / 2 * sizeof(std::string);  // less than their names take
  for (int i = 0; i < kFiles; ++i) Touch(dir / ("f" + std::to_string(i)));
  Touch(dir / "A.PNG");
  GUICore::State().projectPath = (dir / "p.tsm").string();
  StoreItem image = NewStoreItem(StoreItemKind::RasterImage);
  image.id = 1;
  image.name = "/nowhere/a.png";
  GUICore::State().store.push_back(image);
  {
    const testing::ScopedFailingAllocation memory(kListBytes);
    GUICore::RefreshFileList();
  }
  EXPECT_EQ(GUICore::State().store.at(1).name, image.name);
  GUICore::RefreshFileList();
  ASSERT_EQ(GUICore::State().store.at(1).name, (dir / "A.PNG").string());

  const std::string cannotList = "フォルダ [" + dir.path().string() + "] の中を読み込めません：メモリが足りません";
  const std::vector<std::string> folder{dir.path().string()};
  {
    const testing::ScopedFailingAllocation memory(kListBytes);
    EXPECT_FALSE(StoreCommands::AddFilesAtInsertPosition(folder));
  }
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().text, "次のファイルは追加されませんでした。\n" + cannotList);
  const fs::path left = dir / "_autobackup.tmp";
  GUICore::SetModified(true);
  GUICore::WriteAutoBackup(left, false);
  const std::vector<uint8_t> bytes = ReadBytes(left);
  {
    const testing::ScopedFailingAllocation memory(kListBytes);
    EXPECT_FALSE(GUICore::RestoreAutoBackups());
  }
  EXPECT_EQ(ui.messages.back().text, "自動バックアップを読み込めません。\n" + cannotList);
  for (int tick = 0; tick < 2; ++tick) {
    GUICore::WriteAutoBackup(GUICore::AutoBackupPath(), false);
    GUICore::SetModified(true);
  }
  EXPECT_EQ(ReadBytes(left), bytes);
}

// A start that runs out of memory at any step of its restore keeps every
// backup, those already declined as well, says so and starts with a new
// project; it gives up the number it took, so that its ticks leave each
// backup be, and the next start offers every one. Where the start goes
// through, only the backups declined and the one restored go.
TEST_F(ProjectMemoryTest, AStartThatRunsOutOfMemoryAnywhereKeepsEveryBackup) {
  const fs::path state = dir / "state";
  fs::create_directory(state);
  GUICore::State().paths.state = state;
  // Left by ended programs, the first under this program's first number.
  const std::vector<std::string> names{"_autobackup.tmp", "_autobackup-3.tmp", "_autobackup-4.tmp"};
  std::vector<std::vector<uint8_t>> left;
  for (const std::string& name : names) {
    StoreItem text = NewStoreItem(StoreItemKind::Text);
    text.id = 1;
    GUICore::State().store.push_back(text);
    GUICore::State().projectPath = (dir / (name + ".tsm")).string();
    GUICore::SetModified(true);
    GUICore::WriteAutoBackup(state / name, false);
    left.push_back(ReadBytes(state / name));
    GUICore::NewProject();
  }
  const auto tick = [] { GUICore::WriteAutoBackup(GUICore::AutoBackupPath(), false); };
  // As a program that comes anew: the state of the backups is the
  // process's, and another folder makes it forget the locks it held.
  const auto nextStart = [&] {
    GUICore::State().paths.state = dir.path();
    GUICore::AutoBackupPath();
    GUICore::State().paths.state = state;
  };
  // Which question asked about the backup, counted from 1; 0: none.
  const auto question = [](const std::vector<testing::RecordedMessage>& messages, const std::string& name) {
    size_t asked = 0;
    for (const testing::RecordedMessage& m : messages) {
      if (m.icon != ui::Icon::Question) continue;
      ++asked;
      if (m.text.find(" [ " + name + ".tsm ] (") != std::string::npos) return asked;
    }
    return size_t{0};
  };
  const std::string gaveUp = "自動バックアップを読み込めません。\nフォルダ [" + state.string() + "] の中" + kNoMemory;

  int64_t n = 0;
  for (bool failed = true; failed; ++n) {
    nextStart();
    ui.messages.clear();
    ui.answers = {ui::Answer::No, ui::Answer::No};  // and Yes to the third
    bool restored = false;
    {
      const testing::ScopedFailingAllocationAt memory(n);
      restored = GUICore::RestoreAutoBackups();
      failed = memory.failed();
    }
    const std::vector<testing::RecordedMessage> first = ui.messages;
    const bool wentThrough =
        std::none_of(first.begin(), first.end(), [&](const testing::RecordedMessage& m) { return m.text == gaveUp; });
    if (!restored) {
      EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const testing::RecordedMessage& m) {
        return m.text.starts_with("自動バックアップを読み込めません。\n") && m.text.ends_with(kNoMemory);
      })) << "allocation " << n;
      EXPECT_EQ(GUICore::Caption(), GUICore::kNewProjectCaption) << "allocation " << n;
    }
    tick();
    GUICore::SetModified(true);
    tick();
    GUICore::WriteAutoBackup(GUICore::AutoBackupPath(), true);  // the end

    nextStart();
    ui.messages.clear();
    ui.answers.assign(names.size(), ui::Answer::No);
    EXPECT_FALSE(GUICore::RestoreAutoBackups());
    size_t offered = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      const size_t asked = question(first, names[i]);
      if (wentThrough && asked > 0 && (asked < 3 || restored)) {
        WriteFile(state / names[i], std::string(left[i].begin(), left[i].end()));  // for the next round
        continue;
      }
      EXPECT_EQ(ReadBytes(state / names[i]), left[i]) << names[i] << ", allocation " << n;
      EXPECT_NE(question(ui.messages, names[i]), 0u) << names[i] << ", allocation " << n;
      ++offered;
    }
    EXPECT_EQ(ui.messages.size(), offered) << "allocation " << n;
  }
  EXPECT_GT(n, 100);
}

}  // namespace
}  // namespace tesmiro
