/*
 * Makes the names of staged copies and recognises them again, in wide and in 8-bit form through
 * one set of templates. StagedCopyName and IsStagedShape share the prefix and suffix, but the hex
 * part between them is written by one and checked by the other, so a change to its form must be
 * made in both. CopyPathW stands apart and leaves the path's form to ExactLongPathW.
 */
#include "client/mirror/sync_paths.h"

#include <cstdio>

std::wstring CopyPathW(std::wstring_view path) { return ExactLongPathW(path); }

namespace {

constexpr std::string_view kStagedPrefix = "~kvela-copy-";
constexpr std::string_view kStagedSuffix = ".tmp";

template <typename Char>
[[nodiscard]] Char AsciiLower(Char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// Only `text` is lowered, so `ascii` must be given in lower case.
template <typename Char>
[[nodiscard]] bool MatchesAscii(std::basic_string_view<Char> text, std::string_view ascii) noexcept {
  if (text.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < ascii.size(); ++i)
    if (AsciiLower(text[i]) != static_cast<Char>(ascii[i])) return false;
  return true;
}

template <typename Char>
[[nodiscard]] bool IsHexRun(std::basic_string_view<Char> text) noexcept {
  // Sixteen hex digits hold the largest 64-bit serial.
  if (text.empty() || text.size() > 16) return false;
  for (const Char c : text) {
    const Char lower = AsciiLower(c);
    if (!((lower >= '0' && lower <= '9') || (lower >= 'a' && lower <= 'f'))) return false;
  }
  return true;
}

// The whole shape, letter case ignored: the prefix, two runs of hex digits joined by "-", the suffix.
template <typename Char>
[[nodiscard]] bool IsStagedShape(std::basic_string_view<Char> name) noexcept {
  // Prefix and suffix take 16 characters; a name no longer than that has no middle, and the
  // lengths subtracted below could wrap.
  if (name.size() <= kStagedPrefix.size() + kStagedSuffix.size()) return false;
  if (!MatchesAscii(name.substr(0, kStagedPrefix.size()), kStagedPrefix)) return false;
  if (!MatchesAscii(name.substr(name.size() - kStagedSuffix.size()), kStagedSuffix)) return false;
  const auto middle = name.substr(kStagedPrefix.size(), name.size() - kStagedPrefix.size() - kStagedSuffix.size());
  // Split at the first dash: "1a-2f" passes, while in "1a-2-3" the second run is "2-3" and fails
  // as hex.
  const std::size_t dash = middle.find(static_cast<Char>('-'));
  if (dash == decltype(middle)::npos) return false;
  return IsHexRun(middle.substr(0, dash)) && IsHexRun(middle.substr(dash + 1));
}

}  // namespace

std::wstring StagedCopyName(uint32_t process, uint64_t serial) {
  // At most 12 + 8 + 1 + 16 + 4 = 41 characters and the final null, so nothing is cut off.
  char text[64];
  std::snprintf(text, sizeof text, "%s%x-%llx%s", kStagedPrefix.data(), process,
                static_cast<unsigned long long>(serial), kStagedSuffix.data());
  const std::string_view ascii(text);
  return std::wstring(ascii.begin(), ascii.end());
}

bool IsStagedCopyName(std::wstring_view name) noexcept { return IsStagedShape(name); }

bool IsStagedCopyName(std::string_view name) noexcept { return IsStagedShape(name); }
