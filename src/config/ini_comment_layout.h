#pragma once
// An INI text taken apart into its entries and the lines around them, so that the registry backend
// can keep the comments as values and give the same text back. Comment lines, blank lines and lines
// that are no entry (a text without "=", anything before the first header) are kept verbatim
// (trimmed), in blocks: the lines before the first header belong to the file, the lines between two
// entries to the later entry, and the lines between a section's last entry and the next header are
// split at their last blank line or verbatim non-entry: what stands directly above the header is the
// header's, the rest the previous section's trailing block.
#include <string>
#include <vector>

struct TLaidOutKey {
  std::string Name;
  std::string Value;
  std::vector<std::string> Above;
};

struct TLaidOutSection {
  std::string Name;
  std::vector<std::string> Above;
  // What followed the "]" of the header when a comment stood there, as it stood.
  std::string HeaderComment;
  std::vector<TLaidOutKey> Keys;
  std::vector<std::string> Trailing;
};

struct TIniLayout {
  std::vector<std::string> Header;
  std::vector<TLaidOutSection> Sections;
};

// Lines classified as the INI store does; entries named and valued as it reads them (trimmed at the
// first "=").
[[nodiscard]] TIniLayout LayOutIni(const std::vector<std::string>& lines);

// The text back: file block, then per section its block above, header, each key's block and line,
// and its trailing block.
[[nodiscard]] std::vector<std::string> IniLayoutLines(const TIniLayout& layout);
