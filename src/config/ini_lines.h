#pragma once
// The kinds of INI line: one set of rules for the content of the store, its comment keeper and the
// registry's comment layout. A line is trimmed (characters up to code 32 removed at both ends) before
// it is looked at.
#include <string>
#include <string_view>

enum class TIniLineKind {
  Blank,    // nothing after trimming
  Comment,  // the first character is ";" or "#"
  Header,   // "[name]", also when blanks and a ";" or "#" comment follow the "]"
  Entry,    // anything else: "name=value", or a text without "="
};

struct TIniLine {
  TIniLineKind Kind = TIniLineKind::Blank;
  std::string Trimmed;
  // A header's trimmed text between its brackets; an entry's trimmed text before the first "=", or
  // the whole line without one.
  std::string Name;
  // An entry's trimmed text after the first "=" (empty without one).
  std::string Value;
  bool HasEquals = false;
  // What follows the "]" of a header that carries a comment, as it stands (" ; paths"); else empty.
  std::string HeaderComment;
};

[[nodiscard]] TIniLine ClassifyIniLine(std::string_view line);
// The line read as an entry, whatever it looks like (the content may hold a key that starts with ";").
[[nodiscard]] TIniLine IniEntry(std::string_view line);
// "[" name "]".
[[nodiscard]] std::string HeaderLine(std::string_view name);
// The entry as the content keeps it: name "=" value without blanks around the "=", or the trimmed
// line when it has no "=".
[[nodiscard]] std::string NormalEntry(const TIniLine& entry);
