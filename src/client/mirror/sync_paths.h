#pragma once
// The paths the copy phase hands to the platform's copy, and the names of its staged copies.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "paths/long_path.h"

// Paths up to this length are copied as they are; longer ones get the long-path prefix.
inline constexpr std::size_t LongCopyPathLength = kLongPathLimit;

// The path unchanged up to LongCopyPathLength characters; a longer one in its "\\?\" form (see
// PrefixedPathW). A path that has the prefix already is unchanged.
[[nodiscard]] std::wstring CopyPathW(std::wstring_view path);

// A file is copied under a staged name in its target's folder and renamed over the target once it
// is checked, so that the target is never written in place. The name is short whatever the
// target's length, unique per process and copy ("~kvela-copy-<process>-<serial>.tmp", both in hex),
// and the scan knows its shape: a network file of that shape is never mirrored, and a local one is
// a leftover of an interrupted run, swept before the next copy.
[[nodiscard]] std::wstring StagedCopyName(uint32_t process, uint64_t serial);
[[nodiscard]] bool IsStagedCopyName(std::wstring_view name) noexcept;
[[nodiscard]] bool IsStagedCopyName(std::string_view name) noexcept;
