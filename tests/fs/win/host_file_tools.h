#pragma once
// What a test needs and Wine cannot do through Win32 alone: a file that refuses writes (Wine as root
// ignores the read-only bit) and a linked folder (Wine makes no junctions). Under Wine both are made
// on the host by a host program. On Windows the read-only bit and a junction do the same.
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/win/host_program.h"
#include "base/win/handles.h"

namespace host_file_tools {

// The host programs' helpers under the names the tests here use.
using ::AwaitHost;
using ::StartHostProgram;
using ::UnixPath;
inline std::wstring Quoted(const std::string& unixPath) { return QuotedHostPath(unixPath); }

inline bool RefusesWrites(const std::wstring& path) {
  const TKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return !file;
}

// Read-only for real while it lives: Refuses() tells whether that could be made here.
class TUnwritableFile {
public:
  explicit TUnwritableFile(std::wstring path) : Path(std::move(path)) {
    SetFileAttributesW(Path.c_str(), FILE_ATTRIBUTE_READONLY);
    Unix = UnixPath(Path);
    if (!Unix.empty() && !RefusesWrites(Path) && StartHostProgram("/usr/bin/chattr", L" +i" + Quoted(Unix)))
      Immutable = AwaitHost([this] { return RefusesWrites(Path); });
  }
  TUnwritableFile(const TUnwritableFile&) = delete;
  TUnwritableFile& operator=(const TUnwritableFile&) = delete;
  ~TUnwritableFile() {
    if (Immutable && StartHostProgram("/usr/bin/chattr", L" -i" + Quoted(Unix)))
      (void)AwaitHost([this] { return !RefusesWrites(Path) || GetFileAttributesW(Path.c_str()) == INVALID_FILE_ATTRIBUTES; });
    SetFileAttributesW(Path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  [[nodiscard]] bool Refuses() const { return RefusesWrites(Path); }

private:
  std::wstring Path;
  std::string Unix;
  bool Immutable = false;
};

// A junction on Windows; the reparse data names the target in its NT form twice (substitute and print).
inline bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  const std::wstring nt = L"\\??\\" + target;
  const WORD bytes = static_cast<WORD>(nt.size() * sizeof(wchar_t));
  std::vector<BYTE> buffer(8 + 8 + 2 * (bytes + sizeof(wchar_t)));
  const auto put16 = [&buffer](size_t at, WORD value) { memcpy(buffer.data() + at, &value, sizeof value); };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  memcpy(buffer.data(), &tag, sizeof tag);
  put16(4, static_cast<WORD>(buffer.size() - 8));
  put16(8, 0);
  put16(10, bytes);
  put16(12, static_cast<WORD>(bytes + sizeof(wchar_t)));
  put16(14, bytes);
  memcpy(buffer.data() + 16, nt.c_str(), bytes + sizeof(wchar_t));
  memcpy(buffer.data() + 16 + bytes + sizeof(wchar_t), nt.c_str(), bytes + sizeof(wchar_t));
  bool made = false;
  {
    const TKernelHandle folder(CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    DWORD returned = 0;
    made = folder && DeviceIoControl(folder.get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                                     static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
  }
  if (!made) RemoveDirectoryW(link.c_str());
  return made;
}

inline bool IsLink(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A link to a folder while it lives; Made() tells whether one could be made here.
class TFolderLink {
public:
  TFolderLink(std::wstring link, const std::wstring& target) : Link(std::move(link)) {
    if (MakeJunction(Link, target)) {
      Made = true;
      return;
    }
    Unix = UnixPath(Link);
    const std::string unixTarget = UnixPath(target);
    if (!Unix.empty() && !unixTarget.empty() &&
        StartHostProgram("/usr/bin/ln", L" -s" + Quoted(unixTarget) + Quoted(Unix)))
      Made = AwaitHost([this] { return IsLink(Link); });
  }
  TFolderLink(const TFolderLink&) = delete;
  TFolderLink& operator=(const TFolderLink&) = delete;
  ~TFolderLink() {
    if (Unix.empty()) {
      if (IsLink(Link)) RemoveDirectoryW(Link.c_str());
      return;
    }
    // Not RemoveDirectoryW: Wine removes an empty target through the link and leaves the link.
    if (StartHostProgram("/usr/bin/rm", L" -f" + Quoted(Unix)))
      (void)AwaitHost([this] { return GetFileAttributesW(Link.c_str()) == INVALID_FILE_ATTRIBUTES; });
  }
  [[nodiscard]] bool IsMade() const { return Made; }

private:
  std::wstring Link;
  std::string Unix;
  bool Made = false;
};

}  // namespace host_file_tools
