#pragma once
// Whether two folders on this machine are one folder or one lies inside the other.
#include <string>

// True when the folders are one or one lies inside the other. Their full paths are compared
// (GetFullPathNameW, letter case ignored as the file system ignores it, trailing separators and
// long-path forms aside); and where the folders can be opened, the volume serial number and file
// index of each are sought among the other folder and the folders above it, so that two names of
// one folder (a share of a local disk and the disk itself, a second drive letter) count as one.
// A path that cannot be made a full path counts as overlapping: it cannot be told apart.
[[nodiscard]] bool FoldersOverlap(const std::wstring& first, const std::wstring& second);
