#include "project/backup.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <new>
#include <utility>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/file_io.h"
#include "platform/gcc_quirks.h"
#include "platform/ui.h"
#include "project/build_lock.h"
#include "project/gui_core.h"
#include "project/paths.h"
#include "project/project_file.h"
#include "project/record_bytes.h"
#include "project/store_item_swap.h"
#include "project/timelines.h"

namespace tesmiro::GUICore {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRestoreFailedText = "プロジェクトの復元に失敗しました";
// More programs than this at once are not expected; the next one writes
// no backup and says so.
constexpr int kMaxBackups = 99;

// A lock file open with its lock taken; closing it lets the lock go.
class HeldLock {
 public:
  HeldLock() = default;
  explicit HeldLock(int fd) : fd_(fd) {}
  HeldLock(HeldLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  HeldLock& operator=(HeldLock&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~HeldLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

LockCall lockCall = ::flock;

// Unlockable: the folder's file system takes no locks (a network one
// without a lock service), so nothing tells whose a backup is.
enum class Taken { Held, Busy, Unlockable, Impossible };

// Lock files are never removed, so that two programs locking one name
// always lock the same file. A network file system carries the lock out
// as a write lock, which needs the file open for writing; on a read-only
// mount only reading is allowed, and local locks work with that.
Taken TakeLock(const fs::path& path, HeldLock& lock) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EROFS || errno == EACCES))
    fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Taken::Impossible;
  if (lockCall(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? Taken::Busy : Taken::Unlockable;
  }
  lock = HeldLock(fd);
  return Taken::Held;
}

std::string Numbered(int number, const char* extension) {
  return number == 1 ? std::string("_autobackup") + extension
                     : "_autobackup-" + std::to_string(number) + extension;
}
fs::path BackupFile(const fs::path& folder, int number) { return folder / Numbered(number, ".tmp"); }
fs::path LockFile(const fs::path& folder, int number) { return folder / Numbered(number, ".lock"); }

// The number of a backup's file name; 0 for any other file.
int NumberOf(const std::string& name) {
  if (name == kAutoBackupFile) return 1;
  const std::string prefix = "_autobackup-", suffix = ".tmp";
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.size() > 2 || digits[0] == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  const int number = std::stoi(digits);
  return number >= 2 && number <= kMaxBackups ? number : 0;
}

struct Backup {
  int number = 0;  // 0: none
  HeldLock lock;
};

// The backups of the state folder this program answers for.
struct Backups {
  fs::path folder;
  Backup own;
  // Offered at the start though another program left them: they go when
  // this program's own backup is written or removed.
  std::vector<Backup> adopted;
  bool offering = false;
  bool failing = false;  // the last write failed, and the user was told
  // No lock works in the folder, learnt from the first that failed: no
  // more are tried, and every backup counts as an ended program's.
  bool unlockable = false;
  std::string unnumbered;  // why the last try found this program no number
};

Backups& Current() {
  static Backups backups;
  return backups;
}

// Whether the lock is still on the file under the lock's name: when the
// state folder was removed while the program ran, another program could
// take the name anew.
bool StillLocked(const Backups& b) {
  struct stat held {}, named {};
  return ::fstat(b.own.lock.fd(), &held) == 0 && ::stat(LockFile(b.folder, b.own.number).c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

Backups& BackupsOf(const fs::path& folder) {
  Backups& b = Current();
  if (b.offering) return b;
  if (b.folder != folder) {
    b = Backups{};
    b.folder = folder;
  } else if (b.own.lock.fd() >= 0 && !StillLocked(b)) {  // without a lock the number stays
    b.own = Backup{};
    b.adopted.clear();
  }
  return b;
}

// While the start offers backups, ticks leave them be.
class Offering {
 public:
  explicit Offering(Backups& b) : b_(b) { b_.offering = true; }
  ~Offering() { b_.offering = false; }
  Offering(const Offering&) = delete;
  Offering& operator=(const Offering&) = delete;

 private:
  Backups& b_;
};

// A lock that failed otherwise than by being held: told once.
Taken Learnt(Backups& b, Taken taken) {
  if (taken == Taken::Unlockable && !b.unlockable) {
    b.unlockable = true;
    ui::Current().messages->status("フォルダ [" + b.folder.string() +
                                   "] ではファイルをロックできないため、複数のウィンドウの自動バックアップを区別できません");
  }
  return taken;
}

Taken Lock(Backups& b, int number, HeldLock& lock) {
  return b.unlockable ? Taken::Unlockable : Learnt(b, TakeLock(LockFile(b.folder, number), lock));
}

// What stands under a name. A status that cannot be read (a failing disk,
// a network folder that does not answer) may hide a backup another program
// left, or the lock file of one that runs: only a name that leads nowhere
// holds nothing. `error` gets why the status could not be read.
enum class Found { File, Other, Nothing, Unknown };
Found Look(const fs::path& path, int& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? Found::File : Found::Other;
  error = errno;
  return error == ENOENT ? Found::Nothing : Found::Unknown;
}

// Whether a file stands under the name, or may.
bool MayExist(const fs::path& path) {
  int error = 0;
  const Found found = Look(path, error);
  return found == Found::File || found == Found::Unknown;
}

// The lowest number no running program holds; with `leaveLeft`, also none
// whose backup a program that ended left. Without locks every backup may
// be one that is left, so none is taken over. Where none can be had, why
// goes into `unnumbered`.
void TakeOwn(Backups& b, bool leaveLeft) {
  if (b.own.number > 0 || b.folder.empty()) return;
  for (int number = 1; number <= kMaxBackups; ++number) {
    HeldLock lock;
    const Taken taken = Lock(b, number, lock);
    if (taken == Taken::Impossible) {
      const int error = errno;
      b.unnumbered = fileio::WriteFailureText(LockFile(b.folder, number), fileio::ReasonText(error));
      return;
    }
    if (taken == Taken::Busy || ((leaveLeft || taken == Taken::Unlockable) && MayExist(BackupFile(b.folder, number))))
      continue;
    b.own = Backup{number, std::move(lock)};
    return;
  }
  b.unnumbered = "フォルダ [" + b.folder.string() + "] の自動バックアップが多すぎます";
}

void RemoveAdopted(Backups& b) {
  for (const Backup& left : b.adopted) {
    std::error_code ec;
    fs::remove(BackupFile(b.folder, left.number), ec);
  }
  b.adopted.clear();
}

void TellWrite(Backups& b, const std::string& failure) {
  if (failure.empty() && b.failing) ui::Current().messages->status("自動バックアップを保存しました");
  if (!failure.empty() && !b.failing) ui::Current().messages->status("自動バックアップを保存できません。" + failure);
  b.failing = !failure.empty();
}

std::string NowText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local);
  return buf;
}

// Left: the backup could not be read here (too large, without the memory
// for it, not readable by this user), though nothing says it is damaged.
enum class Offered { Missing, Restored, Declined, Failed, Left };

void NewProjectWithoutPath() {
  State().projectPath.clear();
  NewProject();
}

Offered Unreadable(const std::string& reason, Offered outcome = Offered::Failed) {
  ui::Current().messages->message("エラー", "自動バックアップを読み込めません。\n" + reason, ui::Icon::Critical);
  NewProjectWithoutPath();
  ui::Current().messages->status(kRestoreFailedText);
  return outcome;
}

std::string Damaged(const fs::path& backupPath) { return "ファイル [" + backupPath.string() + "] は壊れています。"; }

Offered Offer(const fs::path& backupPath) {
  // Anything but a file is no backup; one whose status cannot be read may
  // be, and stays for a start that can read it.
  int error = 0;
  const Found found = Look(backupPath, error);
  if (found == Found::Nothing || found == Found::Other) return Offered::Missing;
  if (found == Found::Unknown)
    return Unreadable("ファイル [" + backupPath.string() + "] を読み込めません：" + fileio::ReasonText(error),
                      Offered::Left);
  auto bytes = fileio::ReadAllBytes(backupPath, TSMModule::ProjectFileLimit());
  if (!bytes) return Unreadable(bytes.message(), Offered::Left);
  ByteReader r(*bytes);
  if (r.str(TSMModule::kBackupMagic.size()) != TSMModule::kBackupMagic) return Unreadable(Damaged(backupPath));
  StoreItem info = TSMModule::ReadStoreItem(r);
  if (!r.ok()) return Unreadable(Damaged(backupPath));

  std::string name = info.name.empty() ? std::string("(新規)") : GetFileNamePart(info.name);
  ui::Answer answer = ui::Current().messages->message(
      "Tesmiro", "前回終了時に編集中だったプロジェクト\n [ " + name + " ] (" + info.font + ")\nを復元しますか？",
      ui::Icon::Question, ui::Buttons::YesNo);
  if (answer != ui::Answer::Yes) {
    NewProjectWithoutPath();
    return Offered::Declined;
  }

  Result<TSMModule::ProjectData> data = Failure{};
  // Its records take up to three times its bytes, and showing them takes
  // more, than the system may lend; the start goes on as with a backup it
  // cannot read.
  const auto noMemory = [&backupPath] {
    return Unreadable("ファイル [" + backupPath.string() + "] " + TSMModule::NoMemoryReason(), Offered::Left);
  };
  try {
    data = TSMModule::ReadProjectBody(r, TSMModule::EventLayout::V0A3, GetFolderPart(backupPath.string()));
  } catch (const std::bad_alloc&) {
    *bytes = fileio::FileBytes();
    return noMemory();
  }
  if (!data) return Unreadable(Damaged(backupPath));
  *bytes = fileio::FileBytes();

  NewProject();
  State().projectPath = info.name;
  SetCaption(info.name.empty() ? std::string(kNewProjectCaption) : "[ " + name + " ] - Tesmiro");
  try {
    InstallProject(std::move(*data));
  } catch (const std::bad_alloc&) {
    // What was installed goes before the failure is told.
    data = Failure{};
    NewProjectWithoutPath();
    return noMemory();
  }
  SetModified(true);
  ui::Current().messages->status("プロジェクトを復元しました：" + GetFileNamePart(info.name));
  return Offered::Restored;
}

}  // namespace

std::filesystem::path AutoBackupPath() {
  Backups& b = BackupsOf(State().paths.state);
  TakeOwn(b, true);
  return b.own.number > 0 ? BackupFile(b.folder, b.own.number) : fs::path();
}

void WriteAutoBackup(const std::filesystem::path& backupPath, bool skip) {
  Backups& b = BackupsOf(State().paths.state);
  // What the start is offering stays until the user has answered.
  if (b.offering) return;
  std::error_code ec;
  if (skip || !HasUnsavedChanges()) {
    // Without a number of its own the program has no backup to remove, and
    // those it was offered stay with the others.
    if (backupPath.empty()) return;
    std::filesystem::remove(backupPath, ec);
    RemoveAdopted(b);
    return;
  }
  // The build reads the model between its progress lines, and a dialog may
  // have a store item stood in for; the next tick catches up.
  if (BuildInProgress() || StoreItemSwapped()) return;
  // Any name could be a backup another program left or keeps.
  if (backupPath.empty()) {
    TellWrite(b, b.unnumbered);
    return;
  }

  Model& m = State();
  const std::string caption = Caption();
  SetCaption(caption + " +");

  // Written as it is encoded, a chunk at a time. A project that cannot be
  // encoded, or not in the memory the system lends, keeps the previous
  // backup, which is older but still loads.
  fileio::ReplacementFile file(backupPath);
  Result<void> encoded = Failure{};
  try {
    SelectTimelineData(m.shownTimeline, false);
    StoreItem info;  // the record's other fields stay zero and empty
    info.name = m.projectPath;
    info.font = NowText();
    ByteWriter w;
    w.setSink(TSMModule::ProjectFileSink(file), size_t{1} << 20);
    TESMIRO_GCC12_COPY_WARNINGS_OFF
    w.bytes(TSMModule::kBackupMagic);
    TESMIRO_GCC12_COPY_WARNINGS_ON
    encoded = WriteStoreItem(w, info);
    if (encoded) encoded = TSMModule::WriteProjectBody(w, m.settings, m.store, m.timelines, nullptr);
  } catch (const std::bad_alloc&) {
    file.fail(ENOMEM);
  }
  const bool written = encoded && file.commit();
  SetCaption(caption);
  if (written) RemoveAdopted(b);
  TellWrite(b, written ? std::string() : !file.ok() ? file.error() : encoded.message());
}

namespace {

// The start reads no backup: every one stays for a later start, those it
// was offered as well, and this program's own goes under a number no file
// has.
void GiveUp(Backups& b, int error) {
  b.own = Backup{};
  b.adopted.clear();
  Unreadable("フォルダ [" + State().paths.state.string() + "] の中を読み込めません：" + fileio::ReasonText(error),
             Offered::Left);
}

bool OfferLeftBackups(Backups& b) {
  TakeOwn(b, false);
  if (b.folder.empty()) return false;
  // Held while offered, so that no other start offers them too or takes
  // their names. A lock file that cannot be made (a read-only folder) is
  // held by nobody either, nor is any where locks do not work.
  std::vector<Backup> ownerless;
  // A folder listed only in part could hide the backup to offer first, or
  // the one under this program's own number: when the listing fails in the
  // middle of the reading, none is offered and all stay.
  int error = 0;
  for (const std::string& name : PathModule::FolderNames(b.folder.string(), error)) {
    const int number = NumberOf(name);
    if (number == 0) continue;
    HeldLock lock;
    const Taken taken = number == b.own.number ? Taken::Held : Lock(b, number, lock);
    int unread = 0;
    if (taken == Taken::Held || taken == Taken::Unlockable ||
        (taken == Taken::Impossible && Look(LockFile(b.folder, number), unread) == Found::Nothing))
      ownerless.push_back(Backup{number, std::move(lock)});
  }
  // A folder that is not there, or is a file, holds no backup.
  if (error != 0 && error != ENOENT && error != ENOTDIR) {
    ownerless.clear();
    GiveUp(b, error);
    return false;
  }
  std::sort(ownerless.begin(), ownerless.end(), [](const Backup& x, const Backup& y) { return x.number < y.number; });

  const Offering offering(b);
  for (Backup& left : ownerless) {
    const Offered offered = Offer(BackupFile(b.folder, left.number));
    if (offered == Offered::Left) {
      // Kept for a start that can read it: neither removed nor written
      // over, as this program's own backup goes under another number.
      if (left.number == b.own.number) b.own = Backup{};
      continue;
    }
    if (left.number != b.own.number) b.adopted.push_back(std::move(left));
    if (offered == Offered::Restored) return true;
  }
  return false;
}

}  // namespace

bool RestoreAutoBackups() {
  // Memory that runs out anywhere, in the listing as much as while a backup
  // is read, asked about or shown, leaves what the start had begun; the
  // start then goes on as with a folder it cannot list.
  try {
    return OfferLeftBackups(BackupsOf(State().paths.state));
  } catch (const std::bad_alloc&) {
    GiveUp(Current(), ENOMEM);
    return false;
  }
}

bool RestoreAutoBackup(const std::filesystem::path& backupPath) {
  const Offering offering(BackupsOf(State().paths.state));
  return Offer(backupPath) == Offered::Restored;
}

ScopedLockCall::ScopedLockCall(LockCall call) : ScopedValue(lockCall, call) {}

}  // namespace tesmiro::GUICore
