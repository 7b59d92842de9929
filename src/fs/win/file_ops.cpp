/*
 * Copies, creates and deletes files and folders through the wide platform calls; a failure becomes
 * false or, in DeletePath64, is dropped. Deletions by 8-bit path convert it once with
 * PlatformPath, and the internal helpers work on that form. Emptying a folder rests on DeleteTree,
 * which first notes all it can list and only then deletes, calling itself for real subfolders. The
 * catch-all blocks keep the noexcept promise, since building a path can throw.
 */
#include "fs/win/file_ops.h"

#include <windows.h>

#include <vector>

#include "fs/force_dirs.h"
#include "fs/search_rec.h"
#include "fs/win/file_facts.h"
#include "fs/win/find64.h"
#include "paths/long_path.h"
#include "paths/paths.h"
#include "text/text.h"
#include "text/win/ansi.h"
#include "fs/win/is_folder.h"
#include "paths/win/platform_path.h"

namespace {

// Paths below are already in platform form (long-path prefix where needed).
bool ClearReadOnly(const std::wstring& path) noexcept {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so it must be ruled out before a single bit is
  // tested.
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) return true;
  return SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) != FALSE;
}

bool Exists(const std::wstring& path) noexcept { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The ends of a listing that saw everything there was: no more entries, or no folder at all.
bool IsListingEnd(uint32_t result) noexcept {
  // Through ERROR_PATH_NOT_FOUND, DeleteTree reports a folder that does not exist as emptied.
  return result == ERROR_NO_MORE_FILES || result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND;
}

// What the deletion needs of an entry, kept because the listing's own record is overwritten by the
// next one.
struct TTreeEntry {
  std::wstring Path;
  bool Link;
};

// Empties the folder; true when nothing was left behind.
bool DeleteTree(const std::wstring& folder) {
  const std::wstring prefix = AddBackslashW(folder);
  std::vector<TTreeEntry> files, folders;
  uint32_t result = 0;
  {
    // The scope closes the find handle before anything is deleted or a subfolder entered; a
    // listing still open could keep the folder busy when the level above removes it.
    TFolderListing listing;
    // Hidden and system entries must be listed too: one passed over would stay behind and block
    // the removal of its folder.
    for (result = listing.First(prefix + L"*.*", faAnyFile); result == 0; result = listing.Next()) {
      const TSearchRec64& rec = listing.Entry();
      if (IsDotName(rec.WideName)) continue;
      // The prefix is decided anew for each entry, as a child's path can cross the length limit
      // that its parent stayed under.
      TTreeEntry entry{LongPathW(prefix + rec.WideName), IsLinkRecord(rec)};
      ((rec.Attr & faDirectory) != 0 ? folders : files).push_back(std::move(entry));
    }
  }
  // A listing that broke off (access denied, a vanished share) may have left entries unseen.
  bool emptied = IsListingEnd(result);
  for (const TTreeEntry& file : files) {
    (void)ClearReadOnly(file.Path);
    // A failure does not end the loop: the rest is still deleted, and the false result passes up
    // through the levels above.
    if (!DeleteFileW(file.Path.c_str())) emptied = false;
  }
  for (const TTreeEntry& sub : folders) {
    // The platform's own test: the listing-based one passes hidden folders on long paths over.
    if (!IsFolderAt(sub.Path)) continue;
    (void)ClearReadOnly(sub.Path);
    // RemoveDirectoryW takes away the link alone, whereas descending into it would empty the
    // folder it leads to.
    if (sub.Link) {
      if (!RemoveDirectoryW(sub.Path.c_str())) emptied = false;
      continue;
    }
    if (!DeleteTree(sub.Path)) {
      // Something is still inside, so an attempt to remove the folder could only fail.
      emptied = false;
      continue;
    }
    if (Exists(sub.Path)) (void)RemoveDirectoryW(sub.Path.c_str());
    // A folder can stay busy a moment after its last entry went (a scanner, an open listing).
    if (Exists(sub.Path)) (void)RemoveDirectoryW(sub.Path.c_str());
    // What counts is whether the folder is still seen, not what the removal calls returned; one
    // that something else removed meanwhile is no failure.
    if (Exists(sub.Path)) emptied = false;
  }
  return emptied;
}

// ForceDirs decides which levels are needed; this adapter answers its questions about folders and
// creates one level at a time.
class TPlatformFolders final : public IFolderMaker {
public:
  bool IsFolder(const std::string& path) override { return IsFolderAt(AnsiToWide(path)); }
  bool DirExists(const std::string& path) override { return DirExists64(path); }
  bool CreateDir(const std::string& path) override { return CreateDir64(path); }
};

}  // namespace

bool CopyFile64(const std::wstring& source, const std::wstring& target) noexcept {
  // FALSE turns off the "fail if it exists" option, which is what lets an existing target be
  // replaced.
  return CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
}

bool DeleteFile64(const std::string& path) noexcept {
  try {
    return DeleteFileW(PlatformPath(path).c_str()) != FALSE;
  } catch (...) {
    return false;
  }
}

bool CreateDir64(const std::string& path) noexcept {
  try {
    return CreateDirectoryW(PlatformPath(path).c_str(), nullptr) != FALSE;
  } catch (...) {
    return false;
  }
}

bool RemoveDir64(const std::string& path) noexcept {
  try {
    return RemoveDirectoryW(PlatformPath(path).c_str()) != FALSE;
  } catch (...) {
    return false;
  }
}

bool ClearReadOnly64(const std::string& path) noexcept {
  try {
    return ClearReadOnly(PlatformPath(path));
  } catch (...) {
    return false;
  }
}

bool ForceDirs64(const std::string& path) noexcept {
  try {
    TPlatformFolders folders;
    return ForceDirs(path, folders);
  } catch (...) {
    return false;
  }
}

void DeletePath64(const std::string& path) noexcept {
  try {
    if (Trim(path).empty()) return;
    const std::wstring p = PlatformPath(path);
    const DWORD attributes = GetFileAttributesW(p.c_str());
    if (IsFolderAttributes(attributes)) {
      // A link's content belongs to the folder it leads to, so it is not emptied; the removal
      // below then takes the link only.
      if (!IsLinkEntry(p)) (void)DeleteTree(p);
      // A read-only folder cannot be removed.
      (void)ClearReadOnly(p);
      (void)RemoveDirectoryW(p.c_str());
      return;
    }
    (void)ClearReadOnly(p);
    (void)DeleteFileW(p.c_str());
  } catch (...) {
  }
}

bool DeleteExactFile64(const std::wstring& path) noexcept {
  try {
    const std::wstring p = PrefixedPathW(path);
    const DWORD attributes = GetFileAttributesW(p.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || IsLinkEntry(p))
      return false;
    // The other attributes are kept. A failed change needs no handling here, as the result comes
    // from DeleteFileW alone.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) (void)SetFileAttributesW(p.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return DeleteFileW(p.c_str()) != FALSE;
  } catch (...) {
    return false;
  }
}

bool DeleteTree64(const std::string& path) noexcept {
  try {
    // Blanks name no folder, so there is nothing to empty and that counts as success.
    if (Trim(path).empty()) return true;
    return DeleteTree(PlatformPath(path));
  } catch (...) {
    return false;
  }
}
