#pragma once
// The store's binary-to-text coding: bytes as characters that survive an INI value and a registry
// text. Every 8 bytes become 11 characters of a 64-character alphabet (digits, letters, "-" and
// "_"); an 11-character group in front carries the byte count and a CRC-32 of the characters after
// it, which decoding checks.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The most bytes the coding takes: the coded text then stays below 10 MiB.
inline constexpr size_t kMaxPrintableBytes = 7'625'984;
// The alphabet, in the order of the digit values 0 to 63.
inline constexpr std::string_view kPrintableAlphabet =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";

// Throws EConvertError "Bin2Txt Exception; Unprintable data too large, max=7625984 bytes" for more
// than kMaxPrintableBytes bytes.
[[nodiscard]] std::string EncodePrintable(std::string_view bytes);

// The bytes back; nothing when the text fails a check (length, byte count, CRC-32, a group beyond
// 64 bits, filler bytes that are not zero). Throws EConvertError "Bin2Txt Exception; invalid table
// result for <code>" for a character outside the alphabet, and the too-large error when the leading
// group claims more than kMaxPrintableBytes bytes.
[[nodiscard]] std::optional<std::string> DecodePrintable(std::string_view text);
