#include "client/progress/progress_link.h"

#include "process/command_line_quoting.h"

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) noexcept {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWebAddress(std::string_view address) noexcept {
  std::size_t schemeLength = 0;
  if (StartsWithNoCase(address, "https://")) {
    schemeLength = 8;
  } else if (StartsWithNoCase(address, "http://")) {
    schemeLength = 7;
  } else {
    return false;
  }
  // A host must follow; the shell must not get something it could read as a second argument.
  if (address.size() == schemeLength || address[schemeLength] == '/') return false;
  // Nor a blank or DEL, which a control character's test leaves to the file names that may hold them.
  return !HasQuoteOrControl(address) && address.find_first_of(" \x7F") == std::string_view::npos;
}
