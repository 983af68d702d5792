/*
 * Splits stored project paths into folder, name and extension parts, and canonicalises,
 * relativises and locates them on disk. A path is taken apart into a root plus components (Split,
 * AppendParts) and put back together by Join. A Windows-style path splits on both separators, a
 * path of this machine only on "/". Disk lookups go one component at a time through FindInFolder,
 * which tries the exact spelling first and then a case-blind match among FolderNames.
 * ResolveRelativePath, GetExactPathCase and LocateFile all rest on that lookup.
 */
#include "project/paths.h"
#include "platform/encoding.h"

#include <dirent.h>
#include <errno.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace tesmiro::GUICore {

std::string GetFolderPart(std::string_view path) {
  if (path.empty()) return {};
  size_t pos = path.find_last_of("\\/");
  if (pos == std::string_view::npos) return std::string(path);
  // A lone leading "\" keeps the whole path, as the header promises, while "/x" gives the root
  // "/".
  if (pos == 0) return path[0] == '/' ? std::string("/") : std::string(path);
  // A drive keeps its separator: for "C:\a.tsm", pos is 2 and path[1] is ':', so the result is
  // "C:\" rather than "C:".
  if (path[pos - 1] == ':') return std::string(path.substr(0, pos + 1));
  return std::string(path.substr(0, pos));
}

std::string GetFileNamePart(std::string_view path) {
  size_t pos = path.find_last_of("\\/");
  if (pos == std::string_view::npos) return std::string(path);
  return std::string(path.substr(pos + 1));
}

std::string GetExtensionPart(std::string_view path) {
  // Scans backwards and stops at the first separator, so a dot in a folder name does not count:
  // "a.b/c" gives "", while "x/a.tar.gz" gives "gz".
  for (size_t i = path.size(); i-- > 0;) {
    if (path[i] == '.') return std::string(path.substr(i + 1));
    if (PathModule::IsSeparator(path[i])) return {};
  }
  return {};
}

}  // namespace tesmiro::GUICore

namespace tesmiro::PathModule {
namespace fs = std::filesystem;
using enc::EqualsNoCase;

namespace {

// A path taken apart: its root ("/", "C:\", "\\" or "" for a relative
// path) and its components without "." and "..".
struct SplitPath {
  std::string root;
  std::vector<std::string> parts;
  // The separator Join writes between components; the root already ends with its own.
  char sep = '/';
};

bool HasDrive(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// A relative path counts as Windows only when it has a "\" and no "/" at all; a mixed path is
// taken as one of this machine.
bool IsWindowsStyle(std::string_view p) {
  if (IsWindowsAbsolute(p)) return true;
  return p.find('\\') != std::string_view::npos && p.find('/') == std::string_view::npos;
}

// Adds the components of `p` from `i` on; ".." at the root stays at the
// root, as both platforms canonicalise it.
void AppendParts(SplitPath& s, std::string_view p, size_t i, bool backslashToo) {
  auto isSep = [&](char c) { return c == '/' || (backslashToo && c == '\\'); };
  // Runs up to i == p.size() inclusive so the last component is handled. Example: "a/../b" under
  // an empty root yields ["b"]. ".." on an empty relative list, or on a list that ends in "..",
  // stacks as "..". Under a root, ".." with no components left is dropped.
  while (i <= p.size()) {
    size_t j = i;
    while (j < p.size() && !isSep(p[j])) ++j;
    std::string_view part = p.substr(i, j - i);
    if (part == "..") {
      if (!s.parts.empty() && s.parts.back() != "..") s.parts.pop_back();
      else if (s.root.empty()) s.parts.emplace_back("..");
    } else if (!part.empty() && part != ".") {
      s.parts.emplace_back(part);
    }
    i = j + 1;
  }
}

// A Windows path splits on both separators; a path of this machine only on
// "/", since "\" is an ordinary character in its file names.
SplitPath Split(std::string_view p, char sep) {
  SplitPath s;
  s.sep = sep;
  bool windows = sep == '\\';
  size_t i = 0;
  // A drive root takes the given separator, so "C:/x" split with "\" gets the root "C:\". The UNC
  // and single-separator cases are tested only after the drive.
  if (windows && HasDrive(p)) {
    s.root = std::string(p.substr(0, 2)) + sep;
    i = 2;
  } else if (windows && p.size() >= 2 && IsSeparator(p[0]) && IsSeparator(p[1])) {
    s.root = "\\\\";
    i = 2;
  } else if (!p.empty() && (p[0] == '/' || (windows && p[0] == '\\'))) {
    s.root = std::string(1, sep);
    i = 1;
  }
  AppendParts(s, p, i, windows);
  return s;
}

// A "/" root with no components gives "/"; an empty root with none gives "".
std::string Join(const SplitPath& s) {
  std::string out = s.root;
  for (size_t i = 0; i < s.parts.size(); ++i) {
    if (i > 0) out += s.sep;
    out += s.parts[i];
  }
  return out;
}

bool ExistsOnDisk(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::path(p), ec);
}

// Walks the components of an absolute path of this machine, taking each
// one as it is spelled on disk. nullopt when one of them is not there.
std::optional<std::string> FindOnDisk(const SplitPath& s) {
  // Only absolute paths can be walked from a known starting folder.
  if (s.root.empty()) return std::nullopt;
  std::string cur = s.root;
  for (const std::string& part : s.parts) {
    auto found = FindInFolder(cur, part);
    if (!found) return std::nullopt;
    cur = std::move(*found);
  }
  return cur;
}

}  // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsWindowsAbsolute(std::string_view path) {
  if (HasDrive(path)) return true;
  return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

std::string ResolveRelativePath(std::string_view path, std::string_view base) {
  // Only text beginning with "." is treated as relative here; anything else comes back unchanged.
  if (path.empty() || path[0] != '.') return std::string(path);
  if (base.empty()) return std::string(path);
  if (IsWindowsStyle(base)) {
    std::string joined(base);
    if (!IsSeparator(joined.back())) joined += '\\';
    joined += path;
    // Lexical only: base "C:\proj" with ".\img\a.jpg" gives "C:\proj\img\a.jpg".
    return Join(Split(joined, '\\'));
  }
  SplitPath s = Split(base, '/');
  if (s.root.empty()) return std::string(path);
  // Stored relative paths use "\", so both separators split them even on this machine.
  AppendParts(s, path, 0, true);
  std::string exact = Join(s);
  if (ExistsOnDisk(exact)) return exact;
  // Tried only when the exact spelling is missing; failing both keeps the original text.
  if (auto found = FindOnDisk(s)) return *found;
  return std::string(path);
}

std::string MakeRelativePath(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty() || from[0] != '/' || to[0] != '/') return std::string(to);
  std::error_code ec;
  fs::path fromPath{std::string(from)}, toPath{std::string(to)};
  if (!fs::exists(fromPath, ec) || !fs::exists(toPath, ec)) return std::string(to);
  SplitPath f = Split(from, '/');
  // A file gives up its own name so that `to` is counted from its folder.
  if (!fs::is_directory(fromPath, ec) && !f.parts.empty()) f.parts.pop_back();
  SplitPath t = Split(to, '/');
  size_t common = 0;
  while (common < f.parts.size() && common < t.parts.size() && f.parts[common] == t.parts[common]) ++common;
  // A name holding "\" here could not be read back from a "\"-separated path.
  for (size_t i = common; i < t.parts.size(); ++i)
    if (t.parts[i].find('\\') != std::string::npos) return std::string(to);
  // Example: from "/h/p/x.tsm" gives [h,p] and to "/h/img/a.jpg" gives [h,img,a.jpg], so common is
  // 1 and ups is 1, which yields "..\img\a.jpg". With ups 0 the result starts with ".".
  size_t ups = f.parts.size() - common;
  std::string out = ups == 0 ? "." : "..";
  for (size_t i = 1; i < ups; ++i) out += "\\..";
  for (size_t i = common; i < t.parts.size(); ++i) out += "\\" + t.parts[i];
  return out;
}

std::string GetExactPathCase(std::string_view path) {
  if (path.empty() || path[0] != '/') return std::string(path);
  auto found = FindOnDisk(Split(path, '/'));
  return found ? *found : std::string();
}

std::optional<std::string> LocateFile(std::string_view stored, std::string_view projectFolder) {
  if (stored.empty()) return std::nullopt;
  auto isFile = [](const std::string& p) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(p), ec);
  };
  // Tried in order: the resolved relative path, the exact absolute path, then its on-disk
  // spelling. Every miss falls through to the search by name.
  if (stored[0] == '.') {
    std::string r = ResolveRelativePath(stored, projectFolder);
    if (!r.empty() && r[0] == '/' && isFile(r)) return r;
  } else if (stored[0] == '/') {
    std::string exact(stored);
    if (isFile(exact)) return exact;
    std::string disk = GetExactPathCase(stored);
    if (!disk.empty() && isFile(disk)) return disk;
  }
  // A Windows project folder cannot be listed on this machine.
  if (projectFolder.empty() || IsWindowsStyle(projectFolder)) return std::nullopt;
  std::string name = GUICore::GetFileNamePart(stored);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  auto beside = FindInFolder(projectFolder, name);
  if (beside && isFile(*beside)) return beside;
  return std::nullopt;
}

std::optional<std::string> FindInFolder(std::string_view folder, std::string_view name) {
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  std::string dir(folder);
  // With an empty folder the exact candidate is the bare name, and the folder is listed as ".".
  std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  std::string exact = prefix + std::string(name);
  if (ExistsOnDisk(exact)) return exact;
  int error = 0;
  std::optional<std::string> best;
  for (std::string& entry : FolderNames(dir.empty() ? "." : dir, error))
    if (EqualsNoCase(entry, name) && (!best || entry < *best)) best = std::move(entry);
  if (!best) return std::nullopt;
  return prefix + *best;
}

std::vector<std::string> FolderNames(const std::string& folder, int& error) {
  // Read with the system's calls: the library's directory iterator ends
  // the program when memory runs out as it names an entry.
  std::vector<std::string> names;
  // Null when opendir fails; the loop is then skipped and `error` keeps its errno.
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
  error = entries ? 0 : errno;
  while (entries) {
    // readdir returns null both at the end and on an error, so only errno tells them apart; a
    // clean end leaves `error` at 0.
    errno = 0;
    const dirent* e = ::readdir(entries.get());
    if (e == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

}  // namespace tesmiro::PathModule
