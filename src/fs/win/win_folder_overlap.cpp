#include "fs/win/win_folder_overlap.h"

#include <windows.h>

#include <climits>
#include <optional>
#include <string_view>
#include <vector>

#include "fs/folder_overlap.h"
#include "paths/long_path.h"
#include "paths/paths.h"
#include "base/win/handles.h"
#include "fs/win/folder_identity.h"

namespace {

struct TFolderId {
  uint64_t VolumeSerial = 0;
  uint64_t Index = 0;
  bool operator==(const TFolderId&) const = default;
};

std::wstring FullFolderPath(const std::wstring& path) {
  const std::wstring plain = FolderPathForm(path);
  if (plain.empty()) return std::wstring();
  const DWORD size = GetFullPathNameW(plain.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::wstring();
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(plain.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return std::wstring();
  full.resize(length);
  return FolderPathForm(full);
}

// The file system's case rule: the system's simple upper-case mapping.
std::wstring CaseKey(const std::wstring& path) {
  if (path.empty() || path.size() > static_cast<std::size_t>(INT_MAX)) return path;
  const int length = static_cast<int>(path.size());
  std::wstring upper(path.size(), L'\0');
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.data(), length, upper.data(), length, nullptr,
                    nullptr, 0) != length)
    return path;
  return upper;
}

std::optional<TFolderId> FolderId(const std::wstring& folder) {
  TFolderIdentity identity;
  if (!ReadFolderIdentity(folder, false, identity)) return std::nullopt;
  return TFolderId{identity.Volume, identity.Index};
}

// The real location of a full path: the nearest folder at or above it that exists, resolved by the
// platform (junctions, symbolic links, mount points, substitute drives), with the names below it
// appended. The path itself when nothing on the way can be resolved.
std::wstring RealFolderPath(const std::wstring& full) {
  for (std::wstring folder = full; !folder.empty(); folder = ParentFolderPath(folder)) {
    const TKernelHandle handle = OpenFolderForFacts(folder);
    if (!handle.valid()) continue;
    const std::wstring real = FinalFolderPath(handle.get());
    if (real.empty()) return full;
    std::wstring_view rest = std::wstring_view(full).substr(folder.size());
    while (!rest.empty() && rest.front() == L'\\') rest.remove_prefix(1);
    return rest.empty() ? real : AddBackslashW(real) + std::wstring(rest);
  }
  return full;
}

// The full path, and its real location where that reads otherwise.
std::vector<std::wstring> NamesOf(const std::wstring& full) {
  std::vector<std::wstring> names{full};
  std::wstring real = RealFolderPath(full);
  if (CaseKey(real) != CaseKey(full)) names.push_back(std::move(real));
  return names;
}

// True when the folder, or one of the folders above it, is the folder of that identity.
bool LiesIn(std::wstring folder, const std::optional<TFolderId>& outer) {
  if (!outer) return false;
  for (; !folder.empty(); folder = ParentFolderPath(folder)) {
    if (FolderId(folder) == outer) return true;
  }
  return false;
}

}  // namespace

bool FoldersOverlap(const std::wstring& first, const std::wstring& second) {
  const std::wstring a = FullFolderPath(first);
  const std::wstring b = FullFolderPath(second);
  if (a.empty() || b.empty()) return true;
  // Each folder by the path given and by its real location: a folder that is a link, or lies below
  // one, is where the link leads, and the folders above it there are the ones that count.
  const std::vector<std::wstring> namesA = NamesOf(a);
  const std::vector<std::wstring> namesB = NamesOf(b);
  for (const std::wstring& x : namesA) {
    for (const std::wstring& y : namesB) {
      const std::wstring keyX = CaseKey(x);
      const std::wstring keyY = CaseKey(y);
      if (IsSameOrInside(keyX, keyY) || IsSameOrInside(keyY, keyX)) return true;
    }
  }
  // Two names of one folder (a share of a local disk, a second drive letter) that no text tells
  // apart: by identity, sought among the other folder and the folders above it. A folder that does
  // not exist yet lies wherever the nearest existing folder above it lies.
  const std::optional<TFolderId> idA = FolderId(a);
  const std::optional<TFolderId> idB = FolderId(b);
  for (const std::wstring& x : namesA) {
    if (LiesIn(x, idB)) return true;
  }
  for (const std::wstring& y : namesB) {
    if (LiesIn(y, idA)) return true;
  }
  return false;
}
