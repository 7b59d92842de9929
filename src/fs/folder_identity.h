#pragma once
// Where a folder really is, with every link on its path followed: two names of one folder (a link
// and its target, a share and the disk under it) have one identity.
#include <cstdint>
#include <string>

struct TFolderIdentity {
  std::wstring FinalPath;  // its full path with links resolved; empty when not told
  bool HasIndex = false;   // the file system told Volume and Index
  uint64_t Volume = 0;     // the volume's serial number
  uint64_t Index = 0;      // the folder's file index on that volume
};
