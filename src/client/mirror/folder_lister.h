#pragma once
// What the snapshot scan asks of the file system: folder listings, single look-ups, and the file
// system's naming rules (its case-insensitive name match and the 8-bit form of wide paths). The
// Win32 implementation is TWinFolderLister; tests give an in-memory tree.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fs/folder_identity.h"
#include "fs/search_rec.h"

// Platform error codes that the scan tells apart.
constexpr uint32_t ListingFileNotFound = 2;   // nothing matched the pattern
constexpr uint32_t ListingPathNotFound = 3;   // the folder does not exist (or vanished)
constexpr uint32_t ListingNoMoreFiles = 18;   // the normal end of a listing
constexpr uint32_t ListingCancelled = 1223;   // not listed: the scan was stopped before this folder
// Not listed: a link on the share that leads into the share, or to a folder the scan has entered.
constexpr uint32_t ListingLinkNotFollowed = 1921;
// Not listed: the folder lies deeper than any client's tree, or the scan has listed as many folders
// as it ever does (a loop the share itself follows, which the scan cannot see).
constexpr uint32_t ListingTooDeep = 206;


class IFolderLister {
public:
  virtual ~IFolderLister() = default;

  // Lists the folder with the pattern folder + "\*.*" and attribute filter 63 (hidden and system
  // entries included; "." and ".." as the platform returns them) into entries, in the platform's
  // order, replacing what entries held. The result is the code that ended the listing: 18 when it
  // ran to its normal end, else the platform's error code of the first or of a later step (the
  // entries listed before a later failure are kept).
  [[nodiscard]] virtual uint32_t ListFolder(const std::wstring& folder, std::vector<TSearchRec64>& entries) = 0;
  // Where the folder really is (links followed); false when it cannot be opened.
  [[nodiscard]] virtual bool FolderIdentity(const std::wstring& folder, TFolderIdentity& identity) = 0;
  // True when the path names a folder; one trailing "\" is ignored.
  [[nodiscard]] virtual bool DirExists(const std::wstring& folder) = 0;
  // The entry that the path names, found the way the file system finds a name (case ignored).
  [[nodiscard]] virtual bool FindEntry(const std::wstring& path, TSearchRec64& rec) = 0;
  // A key that two names share exactly when the file system's case-insensitive match takes them
  // for the same name.
  [[nodiscard]] virtual std::wstring NameKey(std::wstring_view name) = 0;
  // The 8-bit form of a wide path in the system's code page, converted as listings convert `Name`.
  [[nodiscard]] virtual std::string AnsiPath(std::wstring_view path) = 0;
};
