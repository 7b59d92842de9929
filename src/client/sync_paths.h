#pragma once
// The paths the copy phase hands to the platform's copy.
#include <cstddef>
#include <string>
#include <string_view>

#include "system/long_path.h"

// Paths up to this length are copied as they are; longer ones get the long-path prefix.
inline constexpr std::size_t LongCopyPathLength = kLongPathLimit;

// The path unchanged up to LongCopyPathLength characters; a longer one in its "\\?\" form (see
// PrefixedPathW). A path that has the prefix already is unchanged.
[[nodiscard]] std::wstring CopyPathW(std::wstring_view path);
