#pragma once
// The paths the copy phase hands to the platform's copy.
#include <cstddef>
#include <string>
#include <string_view>

// Paths up to this length are copied as they are; longer ones get the long-path prefix.
inline constexpr std::size_t LongCopyPathLength = 240;

// The path unchanged up to LongCopyPathLength characters; a longer one in its "\\?\" form: a drive
// path gets "\\?\" in front, a UNC path "\\server\share\..." becomes "\\?\UNC\server\share\...", and
// "/" becomes "\" (the prefixed form takes the path literally). A path that has the prefix already
// is unchanged.
[[nodiscard]] std::wstring CopyPathW(std::wstring_view path);
