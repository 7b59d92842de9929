#include "config/ini_comment_layout.h"

#include <cstddef>
#include <utility>

#include "config/ini_lines.h"

namespace {

void Append(std::vector<std::string>& to, std::vector<std::string>::const_iterator from,
            std::vector<std::string>::const_iterator end) {
  to.insert(to.end(), from, end);
}

// A line of a block that is neither blank nor a comment: no header or key takes it as its own.
bool IsUnplaced(const std::string& line) { return ClassifyIniLine(line).Kind == TIniLineKind::Entry; }

}  // namespace

TIniLayout LayOutIni(const std::vector<std::string>& lines) {
  TIniLayout layout;
  std::vector<std::string> pending;
  // Where a block that belongs to what came before goes: the file's block or the section's trailing.
  const auto before = [&layout]() -> std::vector<std::string>& {
    return layout.Sections.empty() ? layout.Header : layout.Sections.back().Trailing;
  };

  for (const std::string& line : lines) {
    TIniLine facts = ClassifyIniLine(line);
    switch (facts.Kind) {
      case TIniLineKind::Blank:
      case TIniLineKind::Comment:
        pending.push_back(std::move(facts.Trimmed));
        break;
      case TIniLineKind::Header: {
        TLaidOutSection section;
        section.Name = std::move(facts.Name);
        section.HeaderComment = std::move(facts.HeaderComment);
        // Up to the last blank line (or unplaced line) the block is the previous part's; below it,
        // the header's.
        size_t split = 0;
        for (size_t i = pending.size(); i-- > 0;) {
          if (pending[i].empty() || IsUnplaced(pending[i])) {
            split = i + 1;
            break;
          }
        }
        Append(before(), pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(split));
        Append(section.Above, pending.begin() + static_cast<std::ptrdiff_t>(split), pending.end());
        pending.clear();
        layout.Sections.push_back(std::move(section));
        break;
      }
      case TIniLineKind::Entry:
        // Entries before the first header and entries without "=" have no place as values: they
        // stay, as they stand, among the lines of the next block.
        if (layout.Sections.empty() || !facts.HasEquals) {
          pending.push_back(std::move(facts.Trimmed));
          break;
        }
        layout.Sections.back().Keys.push_back({std::move(facts.Name), std::move(facts.Value), std::move(pending)});
        pending.clear();
        break;
    }
  }
  Append(before(), pending.begin(), pending.end());
  return layout;
}

std::vector<std::string> IniLayoutLines(const TIniLayout& layout) {
  std::vector<std::string> lines = layout.Header;
  for (const TLaidOutSection& section : layout.Sections) {
    Append(lines, section.Above.begin(), section.Above.end());
    lines.push_back(HeaderLine(section.Name) + section.HeaderComment);
    for (const TLaidOutKey& key : section.Keys) {
      Append(lines, key.Above.begin(), key.Above.end());
      lines.push_back(key.Name + "=" + key.Value);
    }
    Append(lines, section.Trailing.begin(), section.Trailing.end());
  }
  return lines;
}
