/*
 * Picks the decoding by the leading mark, or by the bytes themselves when there is none. Marked
 * text goes through UTF-8 to the code page, while unmarked text that fails as UTF-8 is returned
 * untouched.
 */
#include "text/text_file.h"

#include <algorithm>

#include "text/utf16.h"

namespace {

std::string_view UpToZero(std::string_view text) { return text.substr(0, std::min(text.find('\0'), text.size())); }

}  // namespace

std::string DecodeTextFile(std::string_view bytes, const ITextCoding* coding) {
  std::string utf8;
  if (bytes.starts_with(kUtf16Mark)) {
    std::string_view units = bytes.substr(kUtf16Mark.size());
    // A zero character ends the text; what follows it, a cut-off unit included, is not read.
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
      // Stepping by whole units matters: 41 00 00 01 has two adjacent zero bytes but no zero
      // character.
      if (units[i] == '\0' && units[i + 1] == '\0') {
        units = units.substr(0, i);
        break;
      }
    }
    if (units.size() % 2 != 0) units.remove_suffix(1);
    // A broken surrogate gives an empty text, not the part converted so far.
    if (!Utf16LeToUtf8(units, utf8)) return {};
  } else if (bytes.starts_with(kUtf8Mark)) {
    utf8 = UpToZero(bytes.substr(kUtf8Mark.size()));
  } else {
    const std::string_view text = UpToZero(bytes);
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string ansi;
    if (!ascii && coding != nullptr && coding->Utf8ToAnsi(text, ansi)) return ansi;
    return std::string(text);
  }
  std::string ansi;
  if (coding != nullptr && coding->Utf8ToAnsi(utf8, ansi)) return ansi;
  return utf8;
}
