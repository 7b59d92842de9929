/*
 * Sorts a single INI line into its kind and parts, and builds lines back from such parts.
 * ClassifyIniLine trims the line, then tests for blank, comment and header in that order; what is
 * left goes to IniEntry, which callers may also use directly to skip those tests. HeaderLine and
 * NormalEntry work in the other direction.
 */
#include "config/ini_lines.h"

#include "text/text.h"

namespace {

bool IsCommentStart(char c) { return c == ';' || c == '#'; }

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The position of the "]" that ends a header followed by a comment ("[dirs] ; paths"), or npos.
size_t CommentedHeaderEnd(std::string_view trimmed) {
  // Each "]" is tried, since a name may hold one: in "[a]b] ; x" the first is followed by "b" and
  // passed over, the second by a comment, so the name is "a]b".
  for (size_t close = trimmed.find(']'); close != std::string_view::npos; close = trimmed.find(']', close + 1)) {
    size_t next = close + 1;
    while (next < trimmed.size() && IsBlank(trimmed[next])) ++next;
    if (next < trimmed.size() && IsCommentStart(trimmed[next])) return close;
  }
  return std::string_view::npos;
}

}  // namespace

TIniLine ClassifyIniLine(std::string_view line) {
  TIniLine facts;
  facts.Trimmed = Trim(line);
  const std::string_view trimmed = facts.Trimmed;
  if (trimmed.empty()) return facts;
  if (IsCommentStart(trimmed.front())) {
    facts.Kind = TIniLineKind::Comment;
    return facts;
  }
  if (trimmed.front() == '[') {
    // A line that ends with "]" is a header as a whole, so a name may hold "]" and ";".
    if (trimmed.size() >= 2 && trimmed.back() == ']') {
      facts.Kind = TIniLineKind::Header;
      facts.Name = Trim(trimmed.substr(1, trimmed.size() - 2));
      return facts;
    }
    const size_t close = CommentedHeaderEnd(trimmed);
    if (close != std::string_view::npos) {
      facts.Kind = TIniLineKind::Header;
      facts.Name = Trim(trimmed.substr(1, close - 1));
      facts.HeaderComment = std::string(trimmed.substr(close + 1));
      return facts;
    }
  }
  // An opening bracket alone makes no header: "[abc" becomes an entry without "=", and "[x]=1" an
  // entry named "[x]".
  return IniEntry(trimmed);
}

TIniLine IniEntry(std::string_view line) {
  TIniLine facts;
  facts.Kind = TIniLineKind::Entry;
  facts.Trimmed = Trim(line);
  const std::string_view trimmed = facts.Trimmed;
  const size_t eq = trimmed.find('=');
  facts.HasEquals = eq != std::string_view::npos;
  // Without "=" eq is npos, and substr then yields the whole line.
  facts.Name = Trim(trimmed.substr(0, eq));
  if (facts.HasEquals) facts.Value = Trim(trimmed.substr(eq + 1));
  return facts;
}

std::string HeaderLine(std::string_view name) {
  std::string line;
  line.reserve(name.size() + 2);
  line += '[';
  line += name;
  line += ']';
  return line;
}

std::string NormalEntry(const TIniLine& entry) {
  return entry.HasEquals ? entry.Name + "=" + entry.Value : entry.Trimmed;
}
