/*
 * Checks and quotes argument text; backslashes are held back as a count until the next character
 * shows whether they must be doubled.
 */
#include "process/command_line_quoting.h"

bool HasQuoteOrControl(std::string_view text) noexcept {
  for (const char c : text) {
    // Without the cast, bytes above 127 would be negative where char is signed, and accented names
    // would be refused.
    if (c == '"' || static_cast<unsigned char>(c) < 32) return true;
  }
  return false;
}

std::string QuotedArgument(std::string_view text, TQuoting quoting) {
  if (quoting == TQuoting::WhenNeeded && !text.empty() && text.find_first_of(" \t\"") == std::string_view::npos)
    return std::string(text);
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // One backslash before a quote becomes three: two for itself, one for the quote.
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}
