/*
 * Answers questions about a file or folder from its path: existence, size, date, attributes, link
 * or not, identity. Size and date come from the directory entry where one is found, and otherwise
 * from an opened handle. A folder test may enter the folder instead, which moves the current
 * folder of the whole process for a moment. Functions with a catch block turn an exception into
 * their negative answer, so false, 0 or -1 can also mean that the check itself failed.
 */
#include "fs/win/file_facts.h"

#include <windows.h>

#include <optional>
#include <string_view>

#include "fs/dos_date_time.h"
#include "fs/win/file_handle64.h"
#include "fs/win/find64.h"
#include "fs/win/local_dos_time.h"
#include "paths/long_path.h"
#include "paths/paths.h"
#include "text/text.h"
#include "text/win/ansi.h"
#include "fs/win/is_folder.h"
#include "base/win/handles.h"
#include "paths/win/platform_path.h"

namespace {

constexpr uint32_t kNotADosDateTime = 0xFFFFFFFF;

bool HasWildcard(std::string_view path) noexcept {
  // The "?" of the long-path prefix is no wildcard; without this step every "\\?\" path would
  // count as a pattern.
  if (path.substr(0, 4) == "\\\\?\\") path.remove_prefix(4);
  return path.find_first_of("*?") != std::string_view::npos;
}

// The last-write time of an open file as a local DOS date-time; kNoDosTime when it has none.
uint32_t LocalDosDateTimeOf(HANDLE file) noexcept {
  FILETIME written{};
  return GetFileTime(file, nullptr, nullptr, &written) ? LocalDosDateTime(written) : kNoDosTime;
}

// Free-standing caron, ring and acute of code page 1250: a name holding one may stand for a
// decomposed letter, which a listing pattern cannot name.
bool HasFreeStandingAccent(std::string_view name) noexcept {
  return name.find_first_of("\xA1\xB0\xB4") != std::string_view::npos;
}

// The first entry of the listing that the test accepts; the listing is closed.
template <typename Accept>
bool FindFirstAccepted(const std::wstring& pattern, TSearchRec64& rec, Accept accept) {
  TFolderListing listing;
  // Any result but 0 ends the search, so a listing that fails looks the same as one without a
  // match, and rec keeps its old content.
  for (uint32_t result = listing.First(pattern, faAnyFile); result == 0; result = listing.Next()) {
    if (accept(listing.Entry())) {
      rec = listing.Entry();
      return true;
    }
  }
  return false;
}

// A file index is unique only within its volume, so the serial number has to be compared with it.
struct TFileId {
  DWORD VolumeSerial = 0;
  DWORD IndexHigh = 0;
  DWORD IndexLow = 0;
  bool operator==(const TFileId&) const = default;
};

// Opened for its facts only, whoever else has it open.
std::optional<TFileId> FileIdOf(const std::string& path) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, so it yields no identity. A
  // symbolic link is followed, so it has the identity of its target.
  const TKernelHandle file(CreateFileW(PlatformPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return TFileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool FileExists64(const std::wstring& path) {
  TSearchRec64 rec;
  return FindEntry64(path, rec);
}

bool FileExists64(const std::string& path) noexcept {
  TSearchRec64 rec;
  return FindEntry64(path, rec);
}

bool DirExists64(const std::string& path) noexcept {
  try {
    std::string p = LongPath(path);
    if (!p.empty() && p.back() == '\\') p.pop_back();
    // A pattern would be answered by whichever entry happens to match it first.
    if (p.empty() || HasWildcard(p)) return false;
    if (p.size() <= kLongPathLimit && IsFolderAttributes(GetFileAttributesW(AnsiToWide(p).c_str()))) return true;
    const bool unc = p.compare(0, 2, "\\\\") == 0 && p.compare(0, 4, "\\\\?\\") != 0;
    // A share root is no entry of a folder above it, so a listing cannot find it, but it can be
    // entered. "\\server\share" comes here; a path with the "\\?\" prefix goes to the listing
    // below.
    if (unc) return CanEnterFolder(p);
    TFolderListing listing;
    // The faDirectory filter lets folders through but does not shut files out, hence the test of
    // the attribute.
    return listing.First(p, faDirectory) == 0 && (listing.Entry().Attr & faDirectory) != 0;
  } catch (...) {
    return false;
  }
}

bool CanEnterFolder(const std::string& path) noexcept {
  try {
    // The current folder is read before anything changes: if it cannot be read, it could not be
    // restored, and the answer is false. The first call returns the size with the terminating
    // null, the second the length without it, so a length not below needed means that the folder
    // changed in between and the buffer was too small.
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return false;
    std::wstring previous(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, previous.data());
    if (length == 0 || length >= needed) return false;
    previous.resize(length);
    const bool entered = SetCurrentDirectoryW(AnsiToWide(path).c_str()) != FALSE;
    if (entered) SetCurrentDirectoryW(previous.c_str());
    return entered;
  } catch (...) {
    return false;
  }
}

bool IsLinkFolder(const std::string& path) noexcept {
  try {
    if (HasWildcard(path)) return false;
    TFolderListing listing;
    return listing.First(path, faAnyFile) == 0 && IsLinkRecord(listing.Entry());
  } catch (...) {
    return false;
  }
}

bool IsLinkEntry(const std::wstring& path) noexcept {
  try {
    // A folder's entry is named without a trailing separator (a drive root keeps its own).
    std::wstring entry = path;
    while (entry.size() > 1 && entry.back() == L'\\' && entry[entry.size() - 2] != L':') entry.pop_back();
    // The attributes are those of the link itself, not of its target. An entry with neither bit is
    // settled here, without the cost of a listing.
    const DWORD attributes = GetFileAttributesW(ExactLongPathW(entry).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (faReparsePoint | faDevice)) == 0) return false;
    if ((attributes & faDevice) != 0) return true;
    // The tag is what the entry's listing reports; gone in between, it is no link any more.
    TSearchRec64 rec;
    return FindEntry64(entry, rec) && IsLinkRecord(rec);
  } catch (...) {
    return false;
  }
}

TFileFacts GetFileFacts64(const std::string& path, bool wantsAttributes) {
  TFileFacts facts;
  const std::string p = LongPath(path);
  TSearchRec64 rec;
  if (FindEntry64(p, rec)) {
    facts = {true, rec.Time, rec.Size64, rec.Attr};
  } else {
    FileHandle64 file;
    // No entry was found, but the file may still open, and then the handle supplies size and time.
    if (OpenFile64(file, p, GENERIC_READ | GENERIC_WRITE, 0, true) == 0) {
      facts.Size = FileSizeByHandle64(file);
      facts.DosTime = LocalDosDateTimeOf(file.Handle.get());
      (void)CloseFile64(file);
      facts.Found = true;
    }
    // Asked for even when the open failed, so Attr can be filled while Found stays false.
    if (wantsAttributes) {
      const DWORD attributes = GetFileAttributesW(AnsiToWide(p).c_str());
      facts.Attr = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes;
    }
  }
  // The platform sets this bit only when no other attribute is set, so a file without attributes
  // reads as 0.
  facts.Attr &= ~faNormal;
  return facts;
}

TDateTime GetFileDate64(const std::string& path) noexcept {
  try {
    const TFileFacts facts = GetFileFacts64(path, false);
    if (!facts.Found || facts.DosTime == kNotADosDateTime) return 0;
    return DosDateTimeToDateTimeRepaired(facts.DosTime);
  } catch (...) {
    return 0;
  }
}

TEntrySize GetEntrySize64(const std::string& path) {
  TSearchRec64 rec;
  if (!FindEntry64(path, rec)) return {};
  return {rec.Size64, DosDateTimeToDateTimeRepaired(rec.Time), rec.Attr};
}

int64_t GetFileSize64(const std::string& path) noexcept {
  try {
    const int64_t size = GetEntrySize64(path).Size;
    if (size >= 0) return size;
    FileHandle64 file;
    if (OpenFile64(file, path, GENERIC_READ, FILE_SHARE_READ, true) != 0) return -1;
    const int64_t opened = FileSizeByHandle64(file);
    (void)CloseFile64(file);
    return opened;
  } catch (...) {
    return -1;
  }
}

bool SameFile64(const std::string& first, const std::string& second) noexcept {
  try {
    const std::optional<TFileId> a = FileIdOf(first);
    // A missing or unopenable first file ends the comparison, so two missing files are not the
    // same file. Two hard links to one file are.
    return a && a == FileIdOf(second);
  } catch (...) {
    return false;
  }
}

// Finds the wide name behind an 8-bit path that may have lost characters. Both sides are compared
// in upper case. When nothing matches, rec is left alone and widePath is the plain conversion of
// path.
bool FindWideEntry64(const std::string& path, TSearchRec64& rec, std::wstring& widePath) {
  const std::string name = UpperCaseCz(ExtractName(path));
  const std::string folder = AddBackslash(ExtractDir(path));
  const auto sameName = [&name](const TSearchRec64& entry) { return UpperCaseCz(entry.Name) == name; };
  bool found = false;
  if (!name.empty() && !HasFreeStandingAccent(name)) {
    // The lost characters stand as "?" in the name, and as a pattern they match any character, so
    // the entry is taken only when its own 8-bit name is that name.
    found = FindFirstAccepted(AnsiToWide(folder + name), rec, sameName);
  } else if (!name.empty()) {
    // A pattern with the accent would miss the decomposed name, so the entries with the same
    // extension are listed and compared by their 8-bit names. NameLossy keeps out an entry whose
    // 8-bit name is already complete.
    found = FindFirstAccepted(AnsiToWide(folder + "*." + ExtractExt(path)), rec, [&](const TSearchRec64& entry) {
      return entry.NameLossy && !IsDotName(entry.WideName) && sameName(entry);
    });
  }
  widePath = found ? AnsiToWide(folder) + rec.WideName : AnsiToWide(path);
  return found;
}
