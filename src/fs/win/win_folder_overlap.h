#pragma once
// Whether two folders on this machine are one folder or one lies inside the other.
#include <string>

// True when the folders are one or one lies inside the other. Each is taken by its full path
// (GetFullPathNameW) and by its real location: when it is a link (junction, symbolic link, mount
// point) or lies below one, the nearest existing folder at or above it is resolved
// (GetFinalPathNameByHandleW) and the names below it appended. These paths are compared (letter
// case ignored as the file system ignores it, trailing separators and long-path forms aside); and
// where the folders can be opened, the volume serial number and file index of each are sought
// among the other folder's paths and the folders above them, so that two names of one folder (a
// share of a local disk and the disk itself, a second drive letter) count as one. A path that
// cannot be made a full path counts as overlapping: it cannot be told apart.
[[nodiscard]] bool FoldersOverlap(const std::wstring& first, const std::wstring& second);
