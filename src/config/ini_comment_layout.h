#pragma once
// An INI text taken apart into its entries and the comment lines around them, so that the registry
// backend can keep the comments as values and give the same text back. Comment lines (first
// character ";" or "#") and blank lines are kept verbatim (trimmed), in blocks: the lines before the
// first header belong to the file, the lines between two entries to the later entry, and the lines
// between a section's last entry and the next header are split at their last blank line: what
// stands directly above the header is the header's, the rest the previous section's trailing block.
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
  std::vector<TLaidOutKey> Keys;
  std::vector<std::string> Trailing;
};

struct TIniLayout {
  std::vector<std::string> Header;
  std::vector<TLaidOutSection> Sections;
};

// Entries as the INI store reads them (name and value trimmed at the first "="); lines without "="
// and lines before the first header are left out. A section named "global" (any case) takes no
// comments above its header: they go to the block before it, because the registry keeps the file's
// own comments under that name.
[[nodiscard]] TIniLayout LayOutIni(const std::vector<std::string>& lines);

// The text back: file block, then per section its block above, header, each key's block and line,
// and its trailing block.
[[nodiscard]] std::vector<std::string> IniLayoutLines(const TIniLayout& layout);
