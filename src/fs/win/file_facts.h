#pragma once
// Facts about single files and folders over the wide, long-path aware platform calls. Failures are
// results (false, -1, 0); nothing is shown to the user.
#include <cstdint>
#include <string>

#include "fs/search_rec.h"
#include "text/date_time.h"

// True when the path names any directory entry, a folder included; false on any failure.
[[nodiscard]] bool FileExists64(const std::string& path) noexcept;
[[nodiscard]] bool FileExists64(const std::wstring& path);
// True when the path names a folder; one trailing "\" is ignored. Up to kLongPathLimit characters the
// platform's folder test decides; longer paths are looked up in a listing that passes hidden and system
// folders over, and a UNC path the folder test does not see must be enterable.
[[nodiscard]] bool DirExists64(const std::string& path) noexcept;
// True when the process can make the folder its current folder; the current folder is put back.
[[nodiscard]] bool CanEnterFolder(const std::string& path) noexcept;
// True when the entry is a link (IsLinkRecord: a junction, symbolic link, mount point or device);
// false when it is not found.
[[nodiscard]] bool IsLinkFolder(const std::string& path) noexcept;
// True when the entry exists and is a link, by its wide path (a "\\?\" path is taken literally).
// Cheap for what is no reparse point: the attributes decide, and only a reparse point is looked up
// for its tag.
[[nodiscard]] bool IsLinkEntry(const std::wstring& path) noexcept;

struct TFileFacts {
  bool Found = false;
  uint32_t DosTime = 0;  // last write, local time
  int64_t Size = -1;
  uint32_t Attr = 0;     // without the "normal" bit; 0 unless asked for when the entry was not listed
};
// From the directory entry, or when that cannot be looked up, from the file opened without sharing.
[[nodiscard]] TFileFacts GetFileFacts64(const std::string& path, bool wantsAttributes);

// Last write time in local time at two-second resolution; 0 when the file cannot be found or opened.
[[nodiscard]] TDateTime GetFileDate64(const std::string& path) noexcept;

struct TEntrySize {
  int64_t Size = -1;
  TDateTime Date = 0;
  uint32_t Attr = 0;
};
// The size, last-write time and attributes of the directory entry; size -1 when it is not found.
[[nodiscard]] TEntrySize GetEntrySize64(const std::string& path);

// Size in bytes; -1 when the file cannot be found or opened.
[[nodiscard]] int64_t GetFileSize64(const std::string& path) noexcept;

// True when both paths open one existing file (the same volume and file index): two names of one
// file through a share of a local disk, another drive letter or a link. False when either cannot
// be opened.
[[nodiscard]] bool SameFile64(const std::string& first, const std::string& second) noexcept;

// The entry that an 8-bit path names even when the 8-bit form of its name lost characters, and the
// wide path that opens it (the path widened when not found).
[[nodiscard]] bool FindWideEntry64(const std::string& path, TSearchRec64& rec, std::wstring& widePath);
