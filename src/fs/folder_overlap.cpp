#include "fs/folder_overlap.h"

#include <algorithm>

#include "paths/paths.h"

std::wstring FolderPathForm(std::wstring_view fullPath) {
  std::wstring path(fullPath);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  if (path.starts_with(L"\\\\?\\UNC\\")) {
    path.erase(2, 6);
  } else if (path.starts_with(L"\\\\?\\")) {
    path.erase(0, 4);
  }
  const std::size_t root = FolderRootLength(path);
  while (path.size() > std::max<std::size_t>(root, 1) && path.back() == L'\\') path.pop_back();
  return path;
}

std::size_t FolderRootLength(std::wstring_view path) noexcept {
  if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) return 3;
  if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return 0;
  // "\\server\share": two names after the leading pair.
  std::size_t end = 2;
  for (int part = 0; part < 2; ++part) {
    if (part == 1) ++end;  // the separator between server and share
    const std::size_t start = end;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end == start) return 0;
  }
  return end;
}

std::wstring ParentFolderPath(std::wstring_view path) {
  const std::size_t root = FolderRootLength(path);
  if (root == 0 || path.size() <= root) return std::wstring();
  std::size_t cut = path.size();
  while (cut > root && !IsSeparator(path[cut - 1])) --cut;
  // Above the first level stands the root itself, with the backslash of a drive root.
  if (cut <= root) return std::wstring(path.substr(0, root));
  return std::wstring(path.substr(0, cut - 1));
}

bool IsSameOrInside(std::wstring_view outer, std::wstring_view inner) noexcept {
  if (outer.empty() || !inner.starts_with(outer)) return false;
  if (inner.size() == outer.size()) return true;
  // A drive root ends with its separator; any other folder's name must end where inner goes on.
  return outer.back() == L'\\' || inner[outer.size()] == L'\\';
}
