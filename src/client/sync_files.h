#pragma once
// The file operations of the synchronisation run: folder creation, copying, deletion and substitute
// drives. The Win32 implementation is TWinSyncFiles; tests give a fake.
#include <cstdint>
#include <string>
#include <string_view>

class ISyncFiles {
public:
  virtual ~ISyncFiles() = default;
  // Creates the folder and every missing parent; true when it exists afterwards and is no link
  // (junction, symbolic link, mount point), so that nothing is written through one.
  [[nodiscard]] virtual bool ForceDirs(const std::wstring& folder) = 0;
  // True when the 8-bit path names any directory entry, a folder included.
  [[nodiscard]] virtual bool FileExists(const std::string& path) = 0;
  // Copies over an existing target, keeping the source's last-write time; the paths are used as
  // they are. True only when the target then holds `size` bytes, the size the scan saw: a copy
  // that a vanished share cut short is not complete, whatever the platform's copy said.
  [[nodiscard]] virtual bool Copy(const std::wstring& source, const std::wstring& target, int64_t size) = 0;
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
