/*
 * Converts between UTF-16 bytes and UTF-8 one code point at a time. The two directions treat bad
 * input differently: from UTF-16 the conversion stops and reports failure, while from UTF-8 it
 * puts a replacement character in place of the bad byte and goes on. Code points from 0x10000 up
 * take two units, a high surrogate followed by a low one.
 */
#include "text/utf16.h"

#include <cstddef>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Writes the low byte first; the unit must already be below 0x10000, as higher bits are dropped.
void AppendUnit(std::string& out, char32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>((unit >> 8) & 0xFF);
}

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point of the UTF-8 sequence at `at`, which moves past it; U+FFFD (one byte on) for a
// sequence that is not valid: cut short, overlong, a surrogate or beyond U+10FFFF.
char32_t NextCodePoint(std::string_view utf8, size_t& at) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    ++at;
    return kReplacement;
  }
  if (at + length > utf8.size()) {
    ++at;
    return kReplacement;
  }
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(utf8[at + k]);
    if ((next & 0xC0) != 0x80) {
      // Moving one byte, not the whole length, keeps what follows: E2 41 42 becomes U+FFFD, "A",
      // "B".
      ++at;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Smallest code that needs each length, indexed by length. C0 80 decodes to 0, below the 0x80 of
  // two bytes, so it is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++at;
    return kReplacement;
  }
  at += length;
  return code;
}

}  // namespace

bool Utf16LeToUtf8(std::string_view bytes, std::string& utf8) {
  utf8.clear();
  if (bytes.size() % 2 != 0) return false;
  const auto unitAt = [&bytes](size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  };
  utf8.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const char32_t unit = unitAt(i);
    // A low surrogate is consumed with its high one below, so meeting one here means it stands
    // alone. On failure utf8 keeps the part converted so far.
    if (IsLowSurrogate(unit)) return false;
    if (!IsHighSurrogate(unit)) {
      AppendUtf8(utf8, unit);
      continue;
    }
    // The partner occupies bytes i + 2 and i + 3, and both must exist before they are read.
    if (i + 3 >= bytes.size()) return false;
    const char32_t low = unitAt(i + 2);
    if (!IsLowSurrogate(low)) return false;
    // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    AppendUtf8(utf8, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    // Skips the low surrogate; the loop's own step skips the high one.
    i += 2;
  }
  return true;
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
  std::string bytes;
  // Enough for any input, since no UTF-8 byte yields more than one two-byte unit.
  bytes.reserve(utf8.size() * 2);
  for (size_t at = 0; at < utf8.size();) {
    const char32_t code = NextCodePoint(utf8, at);
    if (code < 0x10000) {
      AppendUnit(bytes, code);
    } else {
      // Reverses the joining above: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give
      // D83D and lower ten bits 0x200 give DE00.
      AppendUnit(bytes, 0xD800 + ((code - 0x10000) >> 10));
      AppendUnit(bytes, 0xDC00 + ((code - 0x10000) & 0x3FF));
    }
  }
  return bytes;
}
