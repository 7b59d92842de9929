#pragma once
// UTF-16 in little-endian byte order (as Notepad saves "Unicode" text) to and from UTF-8, without
// any code page.
#include <string>
#include <string_view>

// False for an odd count of bytes or a surrogate without its partner.
[[nodiscard]] bool Utf16LeToUtf8(std::string_view bytes, std::string& utf8);
// A byte that starts no valid UTF-8 sequence becomes U+FFFD.
[[nodiscard]] std::string Utf8ToUtf16Le(std::string_view utf8);
