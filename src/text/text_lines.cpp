/*
 * Splits text at its line ends and joins lines again with CR LF. Splitting a joined text gives the
 * same lines back, provided that none of them contains a CR, LF or zero byte.
 */
#include "text/text_lines.h"

std::vector<std::string> SplitLines(std::string_view bytes) {
  const size_t zero = bytes.find('\0');
  if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
  std::vector<std::string> lines;
  size_t start = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const char c = bytes[pos];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(bytes.substr(start, pos - start));
      ++pos;
      // Without this skip, CR LF would count twice and add an empty line.
      if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
      start = pos;
    } else {
      ++pos;
    }
  }
  // "a" CR LF ends with start at the size, so no empty last line is added.
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  size_t total = 0;
  for (const std::string& line : lines) total += line.size() + 2;
  std::string text;
  text.reserve(total);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}
