/*
 * Turns a text into its enciphered printable form and back, using whichever cipher the caller
 * passes in. EncipherText cuts the text into pieces and gives each its own random prefix and check
 * text before enciphering; DecipherText splits at the joiner and has DecipherPiece undo the steps
 * in reverse order. Both sides share CheckText, so a change to it makes values already stored read
 * as empty.
 */
#include "config/protected_value.h"

#include <cstdint>
#include <optional>

#include "config/convert_error.h"
#include "config/crc32.h"
#include "config/printable_coding.h"
#include "config/typed_values.h"

namespace {

constexpr size_t kCheckedCharacters = 255;
constexpr size_t kCheckTextLength = 8;

std::optional<std::string> DecipherPiece(IValueCipher& cipher, std::string_view piece, std::string_view key) {
  std::optional<std::string> data;
  try {
    data = DecodePrintable(piece);
  } catch (const EConvertError&) {
    return std::nullopt;  // a stored text is never a reason to fail a read
  }
  if (!data) return std::nullopt;
  std::optional<std::string> plain = cipher.Decipher(*data, key);
  // The shortest valid plain text is 16 + 8 = 24 bytes, which frames an empty piece. The test also
  // keeps the substr calls below within range.
  if (!plain || plain->size() < kCipherPrefixBytes + kCheckTextLength) return std::nullopt;
  const std::string_view framed(*plain);
  const std::string_view check = framed.substr(kCipherPrefixBytes, kCheckTextLength);
  const std::string_view text = framed.substr(kCipherPrefixBytes + kCheckTextLength);
  if (CheckText(text) != check) return std::nullopt;
  return std::string(text);
}

}  // namespace

std::string CheckText(std::string_view text) {
  const uint32_t crc = Crc32Update(0xFFFFFFFFu, text.substr(0, kCheckedCharacters));
  // The highest byte goes first, so a CRC of 0x1A2B3C4D reads "1A2B3C4D".
  const unsigned char bytes[] = {static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                                 static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc)};
  static_assert(sizeof bytes * 2 == kCheckTextLength);
  return HexText(bytes, sizeof bytes);
}

std::string EncipherText(IValueCipher& cipher, std::string_view text, std::string_view key) {
  std::string stored;
  // A text of 130,001 characters gives pieces of 65,000, 65,000 and 1.
  for (size_t at = 0; at < text.size(); at += kCipherPieceLength) {
    const std::string_view piece = text.substr(at, kCipherPieceLength);
    std::string framed = cipher.RandomBytes(kCipherPrefixBytes);
    framed += CheckText(piece);
    framed += piece;
    if (at > 0) stored += kCipherPieceJoiner;
    stored += EncodePrintable(cipher.Encipher(framed, key));
  }
  return stored;
}

std::string DecipherText(IValueCipher& cipher, std::string_view stored, std::string_view key) {
  std::string text;
  // The joiner is not in the printable alphabet, so it can only separate pieces. With "ab^cd", at
  // runs 0, 3, 6 and the loop ends past size 5; the <= makes an empty part after a last joiner
  // count as a piece too.
  for (size_t at = 0; at <= stored.size();) {
    size_t end = stored.find(kCipherPieceJoiner, at);
    if (end == std::string_view::npos) end = stored.size();
    const std::optional<std::string> piece = DecipherPiece(cipher, stored.substr(at, end - at), key);
    // One failed piece discards those already read, so a caller never gets part of a text.
    if (!piece) return std::string();
    text += *piece;
    at = end + 1;
  }
  return text;
}
