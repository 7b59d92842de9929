#pragma once
// A private folder for one test, and the file helpers tests use inside it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/win/handles.h"

// Creates a folder with a unique name under the temporary folder and deletes it with everything in
// it at the end. Throws std::runtime_error when the folder cannot be created.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::wstring_view namePrefix = L"kvela-test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ScratchFolder(ScratchFolder&& other) noexcept;
  ScratchFolder& operator=(ScratchFolder&& other) noexcept;

  // Full path without a trailing backslash.
  [[nodiscard]] const std::wstring& Path() const noexcept { return path_; }
  // Path + "\" + relative.
  [[nodiscard]] std::wstring Join(std::wstring_view relative) const;
  // Creates the relative folder (and the folders above it) and returns its full path. Throws
  // std::runtime_error when it cannot.
  std::wstring MakeFolder(std::wstring_view relative) const;

 private:
  std::wstring path_;
};

// "\\?\" form of a full path, so that the wide calls accept any length; others are unchanged.
std::wstring LongPathForm(std::wstring_view path);

// Deletes a file or a folder with everything in it, read-only entries included. Links to folders
// are removed, never followed. True when nothing is left.
[[nodiscard]] bool DeleteTree(const std::wstring& path);

// The names of the folder's entries, "." and ".." left out, sorted by code unit; empty when the
// folder cannot be listed.
[[nodiscard]] std::vector<std::wstring> FolderEntryNames(const std::wstring& folder);

// Creates or overwrites the file with exactly these bytes.
[[nodiscard]] bool WriteFileBytes(const std::wstring& path, std::string_view bytes);
// The file's bytes; nothing when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> ReadFileBytes(const std::wstring& path);
// Opens an existing file for reading and shares nothing with anyone, so that every other open,
// rename or delete of it fails with a sharing violation until the handle is closed.
[[nodiscard]] TKernelHandle OpenWithoutSharing(const std::wstring& path);

// Waits until nothing holds the file any more (Wine may keep the image of a program that has just
// ended for a moment); true when it could be opened for writing without sharing within the time.
[[nodiscard]] bool WaitUntilReleased(const std::wstring& path, unsigned long timeoutMs = 5000);
