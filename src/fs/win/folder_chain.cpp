#include "fs/win/folder_chain.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "paths/long_path.h"
#include "paths/paths.h"
#include "fs/win/is_folder.h"

namespace {

// Length of the part of a folder path that cannot be created: "C:\" or "C:", "\\server\share",
// "\\?\C:\" and "\\?\UNC\server\share". 0 for a relative path.
size_t RootLength(std::wstring_view path) noexcept {
  size_t start = 0;
  bool unc = false;
  if (path.substr(0, 8) == L"\\\\?\\UNC\\") {
    start = 8;
    unc = true;
  } else if (path.substr(0, 4) == L"\\\\?\\") {
    start = 4;
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    start = 2;
    unc = true;
  }
  if (unc) {
    // Server and share name: two parts.
    size_t pos = start;
    for (int part = 0; part < 2; ++part) {
      while (pos < path.size() && !IsSeparator(path[pos])) ++pos;
      if (part == 0 && pos < path.size()) ++pos;
    }
    return pos;
  }
  if (path.size() >= start + 2 && path[start + 1] == L':') {
    return path.size() >= start + 3 && IsSeparator(path[start + 2]) ? start + 3 : start + 2;
  }
  if (start == 0 && !path.empty() && IsSeparator(path[0])) return 1;  // "\folder" on the current drive
  return start;
}

bool IsFolderLevel(const std::wstring& path) { return IsFolderAt(ExactLongPathW(path)); }

// A drive root is a folder only with its backslash ("\\?\C:" names no folder, "\\?\C:\" does).
bool IsRootFolder(std::wstring root) {
  if (!root.empty() && root.back() == L':') root += L'\\';
  return IsFolderLevel(root);
}

}  // namespace

bool ForceFolderChainW(std::wstring path) {
  while (path.size() > RootLength(path) && IsSeparator(path.back())) path.pop_back();
  const size_t root = RootLength(path);
  if (path.empty()) return false;
  if (path.size() <= root) return IsRootFolder(path);  // a root that does not exist cannot be made
  if (IsFolderLevel(path)) return true;

  // Walk up to the deepest existing level, then create the missing ones from the top down.
  std::vector<size_t> missingEnds{path.size()};
  for (size_t end = path.size();;) {
    size_t cut = end;
    while (cut > root && !IsSeparator(path[cut - 1])) --cut;
    if (cut == 0) return false;  // a name without a folder part
    size_t parentEnd = cut;
    while (parentEnd > root && IsSeparator(path[parentEnd - 1])) --parentEnd;
    if (parentEnd <= root) {
      if (root == 0 || !IsRootFolder(path.substr(0, root))) return false;
      break;
    }
    if (IsFolderLevel(path.substr(0, parentEnd))) break;
    missingEnds.push_back(parentEnd);
    end = parentEnd;
  }
  for (auto it = missingEnds.rbegin(); it != missingEnds.rend(); ++it) {
    const std::wstring level = ExactLongPathW(path.substr(0, *it));
    if (!CreateDirectoryW(level.c_str(), nullptr) && !IsFolderAt(level)) return false;
  }
  return true;
}
