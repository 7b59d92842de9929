/*
 * Finds out which folder a path really leads to, by way of a handle opened on it.
 * ReadFolderIdentity takes the volume serial number and file index from that handle and, on
 * request, the final path. FolderLeadsElsewhere compares the final paths of a link and of its
 * parent to tell whether the link points away or stays in place.
 */
#include "fs/win/folder_identity.h"

#include <climits>

#include "fs/folder_overlap.h"
#include "fs/win/file_facts.h"
#include "paths/long_path.h"
#include "paths/paths.h"

// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all. As
// FILE_FLAG_OPEN_REPARSE_POINT is not given, a link is followed and the facts are those of its
// target.
TKernelHandle OpenFolderForFacts(const std::wstring& folder) {
  // A drive root is opened by its root form; LongPathW gives other long paths the prefix.
  return TKernelHandle(CreateFileW(LongPathW(folder).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::wstring FinalFolderPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    // On success the length leaves out the terminator and is below the buffer size. The path can
    // change between two calls, so a size just reported may be too small again; three attempts
    // bound the loop.
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return FolderPathForm(path);
    }
    path.assign(length, L'\0');  // too small: length is the size needed, the terminator included
  }
  return std::wstring();
}

namespace {

bool SameText(const std::wstring& a, const std::wstring& b) noexcept {
  // The comparison takes int lengths, so longer text counts as different rather than being cut;
  // TRUE ignores case.
  return a.size() <= INT_MAX && b.size() <= INT_MAX &&
         CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
             CSTR_EQUAL;
}

}  // namespace

bool FolderLeadsElsewhere(const std::wstring& folder) noexcept {
  try {
    std::wstring path = folder;
    while (path.size() > 1 && path.back() == L'\\' && path[path.size() - 2] != L':') path.pop_back();
    // Most folders are no reparse point at all: one attribute read settles them.
    if (!IsLinkEntry(path)) return false;
    const std::size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos) return false;
    TFolderIdentity self, parent;
    if (!ReadFolderIdentity(path, true, self)) return false;
    const std::wstring parentPath = path.substr(0, slash);
    // The parent of "C:\Data" comes out as "C:", which means the current folder on that drive; the
    // backslash makes it the root.
    if (!ReadFolderIdentity(parentPath.back() == L':' ? parentPath + L"\\" : parentPath, true, parent) ||
        self.FinalPath.empty() || parent.FinalPath.empty())
      return true;  // a link whose place cannot be told is not trusted to lead nowhere
    // With a parent that really lies at "D:\Data" and the name "Sub", the final path "D:\Data\Sub"
    // gives false and "E:\Store" gives true. A link higher up changes both sides alike and so does
    // not count.
    return !SameText(self.FinalPath, AddBackslashW(parent.FinalPath) + path.substr(slash + 1));
  } catch (...) {
    return true;
  }
}

bool ReadFolderIdentity(const std::wstring& folder, bool withFinalPath, TFolderIdentity& identity) {
  // Cleared first, so that a failed read leaves nothing of a folder read earlier.
  identity = TFolderIdentity{};
  const TKernelHandle handle = OpenFolderForFacts(folder);
  if (!handle.valid()) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return false;
  identity.HasIndex = true;
  identity.Volume = info.dwVolumeSerialNumber;
  identity.Index = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  // The result stays true when the final path cannot be told; a caller that needs it must check
  // for an empty one.
  if (withFinalPath) identity.FinalPath = FinalFolderPath(handle.get());
  return true;
}
