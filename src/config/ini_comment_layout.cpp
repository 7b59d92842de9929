#include "config/ini_comment_layout.h"

#include <string_view>

#include "config/ansi_case.h"
#include "system/text.h"

namespace {

bool IsCommentOrBlank(std::string_view trimmed) {
  return trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#';
}

bool IsHeader(std::string_view trimmed) {
  return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

void Append(std::vector<std::string>& to, std::vector<std::string>::const_iterator from,
            std::vector<std::string>::const_iterator end) {
  to.insert(to.end(), from, end);
}

}  // namespace

TIniLayout LayOutIni(const std::vector<std::string>& lines) {
  TIniLayout layout;
  std::vector<std::string> pending;
  // Where a block that belongs to what came before goes: the file's block or the section's trailing.
  const auto before = [&layout]() -> std::vector<std::string>& {
    return layout.Sections.empty() ? layout.Header : layout.Sections.back().Trailing;
  };

  for (const std::string& line : lines) {
    std::string trimmed = Trim(line);
    if (IsCommentOrBlank(trimmed)) {
      pending.push_back(std::move(trimmed));
      continue;
    }
    if (IsHeader(trimmed)) {
      TLaidOutSection section;
      section.Name = Trim(std::string_view(trimmed).substr(1, trimmed.size() - 2));
      // Up to the last blank line the block is the previous part's; below it, the header's.
      size_t split = 0;
      for (size_t i = pending.size(); i-- > 0;) {
        if (pending[i].empty()) {
          split = i + 1;
          break;
        }
      }
      if (AnsiSameText1250(section.Name, "global")) split = pending.size();
      Append(before(), pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(split));
      Append(section.Above, pending.begin() + static_cast<std::ptrdiff_t>(split), pending.end());
      pending.clear();
      layout.Sections.push_back(std::move(section));
      continue;
    }
    const size_t eq = trimmed.find('=');
    // Entries before the first header and entries without "=" have no place; their comments stay
    // pending for what comes next.
    if (layout.Sections.empty() || eq == std::string::npos) continue;
    TLaidOutKey key;
    key.Name = Trim(std::string_view(trimmed).substr(0, eq));
    key.Value = Trim(std::string_view(trimmed).substr(eq + 1));
    key.Above = std::move(pending);
    pending.clear();
    layout.Sections.back().Keys.push_back(std::move(key));
  }
  Append(before(), pending.begin(), pending.end());
  return layout;
}

std::vector<std::string> IniLayoutLines(const TIniLayout& layout) {
  std::vector<std::string> lines = layout.Header;
  for (const TLaidOutSection& section : layout.Sections) {
    Append(lines, section.Above.begin(), section.Above.end());
    lines.push_back("[" + section.Name + "]");
    for (const TLaidOutKey& key : section.Keys) {
      Append(lines, key.Above.begin(), key.Above.end());
      lines.push_back(key.Name + "=" + key.Value);
    }
    Append(lines, section.Trailing.begin(), section.Trailing.end());
  }
  return lines;
}
