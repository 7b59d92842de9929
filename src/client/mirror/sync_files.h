#pragma once
// The file operations of the synchronisation run: folder creation, copying, deletion and substitute
// drives. The Win32 implementation is TWinSyncFiles; tests give a fake.
#include <cstdint>
#include <string>
#include <string_view>

#include "fs/search_rec.h"

// Results of ISyncFiles::Copy besides the platform's own error codes.
inline constexpr uint32_t CopyDone = 0;
inline constexpr uint32_t CopyIncomplete = 38;      // the copy is shorter or longer than the scan saw
inline constexpr uint32_t CopySourceChanged = 1006; // the network file changed while it was copied
inline constexpr uint32_t CopyLinkInTheWay = 681;   // a local link stands where the file belongs
inline constexpr uint32_t CopyNoFolder = 3;         // its local folder could not be made
// A full disk: no further copy can succeed, so the run stops handing out files.
[[nodiscard]] constexpr bool IsDiskFull(uint32_t error) noexcept { return error == 112 || error == 39; }

class ISyncFiles {
public:
  virtual ~ISyncFiles() = default;
  // Creates the folder and every missing parent; true when it exists afterwards and is no link
  // (junction, symbolic link, mount point), so that nothing is written through one.
  [[nodiscard]] virtual bool ForceDirs(const std::wstring& folder) = 0;
  // True when the folder itself is a link (junction, symbolic link) that leads to another folder:
  // its real location is not its parent's real location with its name. A volume mounted at the
  // folder leads nowhere else; a link further up the path is not the folder's own.
  [[nodiscard]] virtual bool LeadsElsewhere(const std::wstring& folder) = 0;
  // True when the 8-bit path names any directory entry, a folder included.
  [[nodiscard]] virtual bool FileExists(const std::string& path) = 0;
  // Copies the network file, keeping its last-write time; the paths are used as they are. A target
  // the scan found (`replaces`) is never written in place: the copy goes to a staged name beside
  // it, is checked and renamed over it, so that until the rename it holds its old bytes, and a link
  // in its place is replaced, never written through. A target the scan did not find is created
  // under its own name, only while nothing has that name (an entry that came since is replaced as
  // above): a copy cut short there leaves no old file damaged, and its time is set only at the end.
  // CopyDone only when the copy has the size the scan saw (`seen`) and the source still has the
  // size and time the scan saw; else the error of the step that failed, and the staged copy, or
  // the new file that failed its check, is gone.
  [[nodiscard]] virtual uint32_t Copy(const std::wstring& source, const std::wstring& target,
                                      const TSearchRec64& seen, bool replaces) = 0;
  // Puts a file the copy wrote on its way to the disk (the copy leaves it in the cache, where a power
  // cut can lose its bytes while its name, size and time survive): its data written out, without
  // the disk's own cache where the platform can, else a full flush. 0, or the platform's error.
  // Called from several threads at once, beside the copies.
  [[nodiscard]] virtual uint32_t WriteOut(const std::wstring& path) = 0;
  // Waits until everything written out on the folder's volume is on the disk. 0, or the platform's
  // error. Called once after the last write-out, before the run may count as complete.
  [[nodiscard]] virtual uint32_t FinishWrites(const std::wstring& folder) = 0;
  // Deletes the file of exactly this name (no trailing dot or blank dropped, no 8-bit form); never
  // a folder and never a link, which stay as they are. Best effort, nothing is reported.
  virtual void DeleteOneFile(const std::wstring& path) = 0;
  // True when the two folders are one folder, or one lies inside the other, by any of their names.
  [[nodiscard]] virtual bool FoldersOverlap(const std::wstring& first, const std::wstring& second) = 0;
  // Maps the 8-bit folder to a free drive letter; the letter, or 0.
  [[nodiscard]] virtual char CreateSubst(const std::string& folder) = 0;
  // Removes the mapping of the letter.
  virtual void RemoveSubst(char letter) = 0;
  // The path in the system's 8-bit code page and back.
  [[nodiscard]] virtual std::string AnsiPath(std::wstring_view path) = 0;
  [[nodiscard]] virtual std::wstring WidePath(std::string_view path) = 0;
  // The configured folder as the platform reads it (made full, "." and ".." resolved), in the form
  // that takes the names appended to it literally ("\\?\" on Windows), so that a file "report."
  // found in it is never taken for "report".
  [[nodiscard]] virtual std::wstring ExactPath(const std::wstring& folder) = 0;
};
