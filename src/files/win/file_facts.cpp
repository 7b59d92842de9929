#include "files/win/file_facts.h"

#include <windows.h>

#include <string_view>

#include "files/dos_date_time.h"
#include "system/paths.h"
#include "system/win/ansi.h"
#include "system/win/handles.h"

namespace {

constexpr size_t kShortPathLimit = 200;
constexpr DWORD kNotADosDateTime = 0xFFFFFFFF;

int64_t CombineSize(DWORD high, DWORD low) noexcept {
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

// A file name never holds "*" or "?"; the look-up must not turn them into a wildcard listing.
bool HasWildcard(std::wstring_view platformPath) noexcept {
  if (platformPath.substr(0, 4) == L"\\\\?\\") platformPath.remove_prefix(4);
  return platformPath.find_first_of(L"*?") != std::wstring_view::npos;
}

// The directory entry that the (already long-path prefixed) path names; the listing is closed at once.
[[nodiscard]] bool FindEntry(const std::wstring& platformPath, WIN32_FIND_DATAW& data) noexcept {
  if (platformPath.empty() || HasWildcard(platformPath)) return false;
  const TFindHandle find(
      FindFirstFileExW(platformPath.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0));
  return find.valid();
}

// The last-write time as a local DOS date-time; 0 (kept) when a conversion fails, e.g. before 1980.
uint32_t LocalDosDateTime(const FILETIME& utc) noexcept {
  FILETIME local{};
  WORD date = 0, time = 0;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToDosDateTime(&local, &date, &time)) return 0;
  return static_cast<uint32_t>(date) << 16 | time;
}

TFileHandle OpenExisting(const std::wstring& platformPath, DWORD access, DWORD sharing) noexcept {
  return TFileHandle(
      CreateFileW(platformPath.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool IsFolderAttributes(DWORD attributes) noexcept {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// True when the process can make the folder its current folder; the current folder is put back.
bool CanEnterFolder(const std::wstring& folder) {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return false;
  std::wstring previous(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, previous.data());
  if (length == 0 || length >= needed) return false;
  previous.resize(length);
  const bool entered = SetCurrentDirectoryW(folder.c_str()) != FALSE;
  if (entered) SetCurrentDirectoryW(previous.c_str());
  return entered;
}

std::wstring PlatformPath(const std::string& path) { return AnsiToWide(LongPath(path)); }

}  // namespace

bool FileExists64(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  return FindEntry(LongPathW(path), data);
}

bool FileExists64(const std::string& path) {
  try {
    WIN32_FIND_DATAW data;
    return FindEntry(PlatformPath(path), data);
  } catch (...) {
    return false;
  }
}

bool DirExists64(const std::string& path) {
  try {
    std::string p = LongPath(path);
    if (!p.empty() && p.back() == '\\') p.pop_back();
    const std::wstring wide = AnsiToWide(p);
    if (wide.empty()) return false;
    if (p.size() <= kShortPathLimit && IsFolderAttributes(GetFileAttributesW(wide.c_str()))) return true;
    const bool unc = p.compare(0, 2, "\\\\") == 0 && p.compare(0, 4, "\\\\?\\") != 0;
    if (unc) return CanEnterFolder(wide);
    // The listing passes hidden, system and volume-label entries over, as a plain folder search does.
    WIN32_FIND_DATAW data;
    if (!FindEntry(wide, data)) return false;
    constexpr DWORD kPassedOver = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | 8 /* volume label */;
    return (data.dwFileAttributes & kPassedOver) == 0 && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  } catch (...) {
    return false;
  }
}

TDateTime GetFileDate64(const std::string& path) {
  try {
    const std::wstring platformPath = PlatformPath(path);
    uint32_t dos = 0;
    WIN32_FIND_DATAW data;
    if (FindEntry(platformPath, data)) {
      dos = LocalDosDateTime(data.ftLastWriteTime);
    } else {
      // Not listed (e.g. the folder may not be listed) but perhaps openable.
      const TFileHandle file = OpenExisting(platformPath, GENERIC_READ | GENERIC_WRITE, 0);
      FILETIME written{};
      if (!file.valid() || !GetFileTime(file.get(), nullptr, nullptr, &written)) return 0;
      dos = LocalDosDateTime(written);
    }
    if (dos == kNotADosDateTime) return 0;
    return DosDateTimeToDateTimeRepaired(dos);
  } catch (...) {
    return 0;
  }
}

int64_t GetFileSize64(const std::string& path) {
  try {
    const std::wstring platformPath = PlatformPath(path);
    WIN32_FIND_DATAW data;
    if (FindEntry(platformPath, data)) return CombineSize(data.nFileSizeHigh, data.nFileSizeLow);
    const TFileHandle file = OpenExisting(platformPath, GENERIC_READ, FILE_SHARE_READ);
    LARGE_INTEGER size{};
    if (!file.valid() || !GetFileSizeEx(file.get(), &size)) return -1;
    return size.QuadPart;
  } catch (...) {
    return -1;
  }
}
