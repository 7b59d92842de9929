#include "config/ini_lines.h"

#include "system/text.h"

bool IsHeaderLine(std::string_view trimmed) {
  return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

bool IsCommentLine(std::string_view trimmed) {
  return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

std::string HeaderName(std::string_view trimmedHeader) {
  return Trim(trimmedHeader.substr(1, trimmedHeader.size() - 2));
}

std::string EntryName(std::string_view trimmed) { return Trim(trimmed.substr(0, trimmed.find('='))); }

std::string HeaderLine(std::string_view name) {
  std::string line;
  line.reserve(name.size() + 2);
  line += '[';
  line += name;
  line += ']';
  return line;
}
