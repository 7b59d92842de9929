#pragma once
// The framing of enciphered configuration values. Each piece of up to 65,000 characters gets a
// random prefix and an 8-character check text in front; the whole is enciphered and made printable,
// and the pieces are joined by "^".
#include <cstddef>
#include <string>
#include <string_view>

#include "config/value_cipher.h"

inline constexpr size_t kCipherPieceLength = 65'000;
inline constexpr size_t kCipherPrefixBytes = 16;
inline constexpr char kCipherPieceJoiner = '^';
// What WriteProtected puts around the enciphered text.
inline constexpr std::string_view kProtectedBegin = "$@!";
inline constexpr std::string_view kProtectedEnd = "!#$";

// The CRC-32 of the first 255 characters (reflected polynomial, started with all bits set, not
// inverted at the end) as 8 upper-case hexadecimal digits.
[[nodiscard]] std::string CheckText(std::string_view text);

// The text enciphered and printable; an empty text gives the empty text.
[[nodiscard]] std::string EncipherText(IValueCipher& cipher, std::string_view text, std::string_view key);

// The text back; empty when any piece fails its coding, its cipher or its check text.
[[nodiscard]] std::string DecipherText(IValueCipher& cipher, std::string_view stored, std::string_view key);
