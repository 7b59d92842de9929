#include "files/win/folder_overlap_win.h"

#include <windows.h>

#include <climits>
#include <optional>

#include "files/folder_overlap.h"
#include "system/long_path.h"
#include "system/paths.h"
#include "system/win/handles.h"

namespace {

struct TFolderId {
  DWORD VolumeSerial = 0;
  DWORD IndexHigh = 0;
  DWORD IndexLow = 0;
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
  // A drive root is opened by its root form; LongPathW gives other long paths the prefix.
  const TKernelHandle handle(CreateFileW(LongPathW(folder).c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return std::nullopt;
  return TFolderId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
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
  const std::wstring keyA = CaseKey(a);
  const std::wstring keyB = CaseKey(b);
  if (IsSameOrInside(keyA, keyB) || IsSameOrInside(keyB, keyA)) return true;
  // A folder that does not exist yet lies wherever the nearest existing folder above it lies.
  return LiesIn(a, FolderId(b)) || LiesIn(b, FolderId(a));
}
