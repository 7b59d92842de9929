#pragma once
// A folder that refuses new entries while its files can still be written: where a user may change a
// file but not create one. Under Wine (as root, which ignores write bits) the folder is made
// immutable on the host: Linux then refuses every new entry, rename and deletion in it, but not
// writes into the files already there.
#include <string>

class ClosedFolder {
 public:
  explicit ClosedFolder(std::wstring folder);
  ~ClosedFolder();
  ClosedFolder(const ClosedFolder&) = delete;
  ClosedFolder& operator=(const ClosedFolder&) = delete;

  // True when a new file really cannot be made in the folder now (tried with a probe file).
  [[nodiscard]] bool RefusesNewFiles() const;
  // Why it could not be closed, for the message of a test that needs it.
  [[nodiscard]] static const char* Requirement() noexcept {
    return "a folder that refuses new files is needed: under Wine as root with /usr/bin/chattr on a file system "
           "with immutable folders (ext4, xfs, btrfs)";
  }

 private:
  // True when the folder's own time cannot be set: the flag is on. Makes nothing in the folder.
  [[nodiscard]] bool Frozen() const;

  std::wstring folder_;
  std::string unix_;  // the host path, when the folder was closed on the host
};
