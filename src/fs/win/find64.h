#pragma once
// Folder listings and single-entry look-ups over the wide platform calls, long paths included.
// A listing owns its find handle and holds the current entry; the entries it hands out are plain
// values that outlive it.
#include <cstdint>
#include <string>

#include "fs/search_rec.h"
#include "base/win/handles.h"

// One open listing of a folder pattern, closed when it goes out of scope. Move-only: a copy would
// close the handle twice.
class TFolderListing {
public:
  TFolderListing() = default;
  TFolderListing(const TFolderListing&) = delete;
  TFolderListing& operator=(const TFolderListing&) = delete;
  TFolderListing(TFolderListing&&) noexcept = default;
  TFolderListing& operator=(TFolderListing&&) noexcept = default;
  ~TFolderListing() = default;

  // Opens a listing for the pattern (a folder followed by a wildcard name such as "*.*") and takes
  // the first entry that the filter lets through. 0 when found, else the platform's error code (2
  // file not found, 3 path not found, 18 no more files, 5 access denied, ...). Filter 63 lists
  // everything; any other filter passes over the hidden, system, volume-label and folder entries
  // whose bits it lacks. A listing still open is closed first; on failure none stays open.
  [[nodiscard]] uint32_t First(const std::wstring& pattern, uint32_t filter);
  // The 8-bit pattern is given the long-path prefix where needed and widened.
  [[nodiscard]] uint32_t First(const std::string& pattern, uint32_t filter);
  // The next entry that the filter lets through; 0 when found, 18 at the normal end.
  [[nodiscard]] uint32_t Next();
  // Ends the listing when one is open; harmless when called again.
  void Close() noexcept { handle_.reset(); }

  [[nodiscard]] bool IsOpen() const noexcept { return handle_.valid(); }
  // The entry the last successful First or Next found; unchanged by a call that found none.
  [[nodiscard]] const TSearchRec64& Entry() const noexcept { return entry_; }
  // Entries with any of these bits are passed over.
  [[nodiscard]] uint32_t ExcludeAttr() const noexcept { return excludeAttr_; }
  // The folder of the pattern, with a trailing backslash, and its file-name part.
  [[nodiscard]] const std::string& FolderPart() const noexcept { return folderPart_; }
  [[nodiscard]] const std::string& MaskPart() const noexcept { return maskPart_; }

private:
  uint32_t Open(const std::wstring& platformPattern, const std::string& pattern, uint32_t filter);

  TFindHandle handle_;
  TSearchRec64 entry_;
  uint32_t excludeAttr_ = 0;
  std::string folderPart_;
  std::string maskPart_;
};

// Fills the record with the entry that the path names; the listing is closed at once. A path with
// "*" or "?" names no entry (the 8-bit form of a name that lost characters holds "?", and as a
// wildcard it would find some other file).
[[nodiscard]] bool FindEntry64(const std::wstring& path, TSearchRec64& rec);
[[nodiscard]] bool FindEntry64(const std::string& path, TSearchRec64& rec) noexcept;
