#include "fs/win/find64.h"

#include <windows.h>

#include <string_view>
#include <utility>

#include "fs/win/file_record.h"
#include "paths/long_path.h"
#include "paths/paths.h"
#include "text/win/ansi.h"
#include "base/win/handles.h"

namespace {

constexpr uint32_t kErrorInvalidHandle = ERROR_INVALID_HANDLE;

bool IsAsciiName(std::wstring_view name) noexcept {
  for (const wchar_t c : name)
    if (c >= 0x80) return false;
  return true;
}

// Moves on to the first entry (this one included) that the filter lets through and fills the record
// from it; the record keeps its content when there is none.
uint32_t FillFromEntry(TSearchRec64& rec, uint32_t excludeAttr, HANDLE listing, WIN32_FIND_DATAW& data) {
  while (IsPassedOver(data.dwFileAttributes, excludeAttr)) {
    if (!FindNextFileW(listing, &data)) return GetLastError();
  }
  rec.WideName = data.cFileName;
  rec.Name = WideToAnsi(rec.WideName);
  // An ASCII name reads the same in every code page; only others need the way back to compare.
  rec.NameLossy = !IsAsciiName(rec.WideName) && AnsiToWide(rec.Name) != rec.WideName;
  rec.Attr = data.dwFileAttributes;
  // The listing fills dwReserved0 with the tag only for a reparse point; otherwise it holds anything.
  rec.ReparseTag = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? data.dwReserved0 : 0;
  SetSizeAndTime(rec, data);
  return 0;
}

bool HasWildcard(std::wstring_view path) noexcept {
  if (path.substr(0, 4) == L"\\\\?\\") path.remove_prefix(4);
  return path.find_first_of(L"*?") != std::wstring_view::npos;
}

// A wide path that has the prefix already is taken as it is, whatever its length: its caller wants
// every name literally ("report." is not "report"), which the plain form would not keep.
std::wstring PlatformPathW(const std::wstring& path) { return ExactLongPathW(path); }

}  // namespace

// The folder and mask parts keep the pattern as the caller wrote it, without a prefix added here.
uint32_t TFolderListing::Open(const std::wstring& platformPattern, const std::string& pattern, uint32_t filter) {
  Close();
  excludeAttr_ = ExcludedAttributes(filter);
  folderPart_ = AddBackslash(ExtractDir(pattern));
  maskPart_ = ExtractName(pattern);

  WIN32_FIND_DATAW data;
  TFindHandle listing(FindFirstFileExW(platformPattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!listing.valid()) return GetLastError();
  const uint32_t result = FillFromEntry(entry_, excludeAttr_, listing.get(), data);
  if (result == 0) handle_ = std::move(listing);
  return result;
}

uint32_t TFolderListing::First(const std::wstring& pattern, uint32_t filter) {
  return Open(PlatformPathW(pattern), WideToAnsi(pattern), filter);
}

uint32_t TFolderListing::First(const std::string& pattern, uint32_t filter) {
  return Open(AnsiToWide(LongPath(pattern)), pattern, filter);
}

uint32_t TFolderListing::Next() {
  if (!handle_.valid()) return kErrorInvalidHandle;
  WIN32_FIND_DATAW data;
  if (!FindNextFileW(handle_.get(), &data)) return GetLastError();
  return FillFromEntry(entry_, excludeAttr_, handle_.get(), data);
}

bool FindEntry64(const std::wstring& path, TSearchRec64& rec) {
  const std::wstring platformPath = PlatformPathW(path);
  if (platformPath.empty() || HasWildcard(platformPath)) return false;
  TFolderListing listing;
  if (listing.First(platformPath, faAnyFile) != 0) return false;
  rec = listing.Entry();
  return true;
}

bool FindEntry64(const std::string& path, TSearchRec64& rec) noexcept {
  try {
    return FindEntry64(AnsiToWide(LongPath(path)), rec);
  } catch (...) {
    return false;
  }
}
