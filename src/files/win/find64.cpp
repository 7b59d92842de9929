#include "files/win/find64.h"

#include <windows.h>

#include <string_view>

#include "files/win/local_dos_time.h"
#include "system/long_path.h"
#include "system/paths.h"
#include "system/win/ansi.h"
#include "system/win/handles.h"

namespace {

constexpr uint32_t kErrorInvalidHandle = ERROR_INVALID_HANDLE;

HANDLE ListingOf(const TSearchRec64& rec) noexcept { return static_cast<HANDLE>(rec.FindHandle); }

bool IsAsciiName(std::wstring_view name) noexcept {
  for (const wchar_t c : name)
    if (c >= 0x80) return false;
  return true;
}

// Moves on to the first entry (this one included) that the record's filter lets through and fills
// the record from it; the record keeps its content when there is none.
uint32_t FillFromEntry(TSearchRec64& rec, HANDLE listing, WIN32_FIND_DATAW& data) {
  while (IsPassedOver(data.dwFileAttributes, rec.ExcludeAttr)) {
    if (!FindNextFileW(listing, &data)) return GetLastError();
  }
  rec.WideName = data.cFileName;
  rec.Name = WideToAnsi(rec.WideName);
  // An ASCII name reads the same in every code page; only others need the way back to compare.
  rec.NameLossy = !IsAsciiName(rec.WideName) && AnsiToWide(rec.Name) != rec.WideName;
  rec.Attr = data.dwFileAttributes;
  // The listing fills dwReserved0 with the tag only for a reparse point; otherwise it holds anything.
  rec.ReparseTag = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? data.dwReserved0 : 0;
  rec.Size = data.nFileSizeLow;
  rec.Size64 = static_cast<int64_t>(static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
  // Outside the DOS range kNoDosTime, never the time of the entry listed before.
  rec.Time = LocalDosDateTime(data.ftLastWriteTime);
  rec.WriteTime = static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
  return 0;
}

bool HasWildcard(std::wstring_view path) noexcept {
  if (path.substr(0, 4) == L"\\\\?\\") path.remove_prefix(4);
  return path.find_first_of(L"*?") != std::wstring_view::npos;
}

// The folder and mask parts keep the pattern as the caller wrote it, without a prefix added here.
uint32_t FindFirst(const std::wstring& platformPattern, const std::string& pattern, uint32_t filter,
                   TSearchRec64& rec) {
  rec.ExcludeAttr = ExcludedAttributes(filter);
  rec.FolderPart = AddBackslash(ExtractDir(pattern));
  rec.MaskPart = ExtractName(pattern);

  WIN32_FIND_DATAW data;
  TFindHandle listing(FindFirstFileExW(platformPattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!listing.valid()) {
    const uint32_t error = GetLastError();
    rec.FindHandle = nullptr;
    return error;
  }
  const uint32_t result = FillFromEntry(rec, listing.get(), data);
  rec.FindHandle = result == 0 ? listing.release() : nullptr;
  return result;
}

// A wide path that has the prefix already is taken as it is, whatever its length: its caller wants
// every name literally ("report." is not "report"), which the plain form would not keep.
std::wstring PlatformPathW(const std::wstring& path) { return ExactLongPathW(path); }

}  // namespace

uint32_t FindFirst64(const std::wstring& pattern, uint32_t filter, TSearchRec64& rec) {
  return FindFirst(PlatformPathW(pattern), WideToAnsi(pattern), filter, rec);
}

uint32_t FindFirst64(const std::string& pattern, uint32_t filter, TSearchRec64& rec) {
  return FindFirst(AnsiToWide(LongPath(pattern)), pattern, filter, rec);
}

uint32_t FindNext64(TSearchRec64& rec) {
  const HANDLE listing = ListingOf(rec);
  if (listing == nullptr) return kErrorInvalidHandle;
  WIN32_FIND_DATAW data;
  if (!FindNextFileW(listing, &data)) return GetLastError();
  return FillFromEntry(rec, listing, data);
}

void FindClose64(TSearchRec64& rec) noexcept {
  if (rec.FindHandle != nullptr) FindClose(ListingOf(rec));
  rec.FindHandle = nullptr;
}

bool FindEntry64(const std::wstring& path, TSearchRec64& rec) {
  const std::wstring platformPath = PlatformPathW(path);
  if (platformPath.empty() || HasWildcard(platformPath)) return false;
  const uint32_t result = FindFirst64(platformPath, faAnyFile, rec);
  FindClose64(rec);
  return result == 0;
}

bool FindEntry64(const std::string& path, TSearchRec64& rec) noexcept {
  try {
    return FindEntry64(AnsiToWide(LongPath(path)), rec);
  } catch (...) {
    return false;
  }
}
