#pragma once
// The one rule for paths that may exceed the platform's classic length limit.
//
// Paths of at most kLongPathLimit characters are handed to the platform as they are; longer full paths
// get the "\\?\" form, which has no length limit but is taken literally, name by name. The limit stays
// below the 248 characters that CreateDirectoryW allows a folder without the prefix (MAX_PATH less room
// for an 8.3 file name), so that any path the rule leaves alone can also be created as a folder. It
// equals the limit of the copy phase, so that one path is never treated in two ways.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kLongPathLimit = 240;

// The "\\?\" form of a full path, whatever its length: a drive path gets "\\?\" in front, a UNC path
// "\\server\share\..." becomes "\\?\UNC\server\share\...". As the prefixed form is not normalized by
// the platform, "/" becomes "\", doubled separators are merged and "." and ".." names are resolved
// here (never above the drive or share root). A path that has the prefix already, and a path that is
// not full (relative, drive-relative, rooted without a drive, a device path), are unchanged.
[[nodiscard]] std::wstring PrefixedPathW(std::wstring_view path);
// The same path without the prefix that PrefixedPathW adds, as a user reads it.
[[nodiscard]] std::wstring UnprefixedPathW(std::wstring_view path);

// A full path longer than kLongPathLimit in its prefixed form; a prefixed drive or UNC path of at most
// kLongPathLimit characters without the prefix; any other path unchanged.
[[nodiscard]] std::wstring LongPathW(std::wstring_view path);
// The same on 8-bit paths.
[[nodiscard]] std::string LongPath(std::string_view path);

// For paths whose names must be kept literally ("report." stays itself): a prefixed path is used as
// it is, whatever its length; any other as LongPathW gives it.
[[nodiscard]] std::wstring ExactLongPathW(std::wstring_view path);
