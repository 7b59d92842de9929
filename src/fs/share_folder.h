#pragma once
// Whether a folder lies on a network share, where every listing and every file costs round trips.
#include <cstdint>
#include <functional>
#include <string_view>

// The platform's drive type of a network drive (GetDriveType).
inline constexpr uint32_t NetworkDriveType = 4;

// True for a UNC path ("\\server\share\..." or "\\?\UNC\server\share\...") and for a path on a
// drive that driveType (given the upper-case letter) reports as a network drive; false for local
// drives, device paths and relative paths.
[[nodiscard]] bool IsShareFolder(std::string_view path, const std::function<uint32_t(char)>& driveType);
