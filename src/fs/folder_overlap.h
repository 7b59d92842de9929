#pragma once
// Whether two folders are one or one lies inside the other, told from the text of their full paths.
// The local mirror and the network folder must be kept apart: a mirror inside what it mirrors, or
// around it, would copy into the network folder and delete the network's own files.
#include <cstddef>
#include <string>
#include <string_view>

// The full path as the comparison reads it: "/" as "\", the long-path forms "\\?\C:\..." and
// "\\?\UNC\server\share\..." as "C:\..." and "\\server\share\...", and no trailing separator but
// the one of a drive root ("C:\").
[[nodiscard]] std::wstring FolderPathForm(std::wstring_view fullPath);

// The length of the part of such a path that has no folder above it: a drive root "C:\" or a
// share "\\server\share"; 0 when the path begins with neither.
[[nodiscard]] std::size_t FolderRootLength(std::wstring_view path) noexcept;

// The folder above, in the same form; empty for a root and for a path without one.
[[nodiscard]] std::wstring ParentFolderPath(std::wstring_view path);

// True when `inner` is `outer` or lies inside it. Both in FolderPathForm and in one letter case:
// the caller folds the case the way the file system does.
[[nodiscard]] bool IsSameOrInside(std::wstring_view outer, std::wstring_view inner) noexcept;
