// What the project's readers and writers, and the import, do when memory
// runs out: the failure is told, and what was there stays.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "failing_allocation.h"
#include "model_fixture.h"
#include "project/backup.h"
#include "project/import.h"
#include "project/project_file.h"
#include "project/timelines.h"
#include "rich_project.h"
#include "tsm_builder.h"

namespace tesmiro {
namespace {

namespace fs = std::filesystem;
using testing::BuildRichProject;
using testing::ReadBytes;

const std::string kNoMemory = "を読み込めません：メモリが足りません";

class ProjectMemoryTest : public testing::ModelTest {};

TEST(FailingAllocationTest, AnAlignedRequestTooLargeToRoundUpIsRefused) {
  volatile size_t huge = SIZE_MAX - 8;
  EXPECT_THROW(::operator delete(::operator new(huge, std::align_val_t{64}), std::align_val_t{64}), std::bad_alloc);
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

}  // namespace
}  // namespace tesmiro
