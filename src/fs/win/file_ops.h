#pragma once
// Copying, deleting and creating folders. Failures are results; nothing is shown to the user.
#include <string>

// Copies with the platform's file copy, replacing an existing target and keeping the source's
// last-write time and attributes. The paths are used unchanged: a caller on long paths prefixes them.
// Fails onto a read-only target, a target in use, or from a source that cannot be read.
[[nodiscard]] bool CopyFile64(const std::wstring& source, const std::wstring& target) noexcept;
[[nodiscard]] bool DeleteFile64(const std::string& path) noexcept;
// Creates one folder whose parent exists.
[[nodiscard]] bool CreateDir64(const std::string& path) noexcept;
// Removes one empty folder.
[[nodiscard]] bool RemoveDir64(const std::string& path) noexcept;
// Creates the folder and every missing parent; true when it exists afterwards. Below a UNC share
// only the folders under the share are created.
[[nodiscard]] bool ForceDirs64(const std::string& path) noexcept;
// Deletes a file, or a folder with everything in it (read-only entries too; a linked folder only as
// the link). A path of blanks does nothing. Reports nothing.
void DeletePath64(const std::string& path) noexcept;
// Deletes the one file of exactly this name: a full path is used in its "\\?\" form whatever its
// length, so that "report." or "report " is never taken for "report". A folder, a link (junction,
// symbolic link, mount point) and a missing entry are left alone: false; a deduplicated, offline or
// cloud-placeholder file is a file. The read-only bit is cleared first.
[[nodiscard]] bool DeleteExactFile64(const std::wstring& path) noexcept;
// Deletes everything inside the folder, leaving the folder; true when nothing was left behind.
// Entries are deleted by their wide names, so names outside the code page go too; linked folders
// are removed as links and never followed.
[[nodiscard]] bool DeleteTree64(const std::string& path) noexcept;
// Clears the read-only bit; false when the attributes cannot be read or written.
[[nodiscard]] bool ClearReadOnly64(const std::string& path) noexcept;
