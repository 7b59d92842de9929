/*
 * Writes bytes as digits of kPrintableAlphabet and reads them back, 8 bytes to 11 characters. A
 * head group comes first, holding the byte count in its upper 32 bits and the CRC-32 of the
 * following characters in its lower ones, so EncodePrintable must build the data groups before the
 * head. DecodePrintable checks characters, lengths, count and checksum before it unpacks anything.
 * Foreign characters and too large a count raise EConvertError; other mismatches give no value.
 */
#include "config/printable_coding.h"

#include <cstdint>

#include "config/convert_error.h"
#include "config/crc32.h"

namespace {

constexpr size_t kGroupBytes = 8;
constexpr size_t kGroupChars = 11;
// 11 digits of base 64 hold 66 bits: the first digit of a group carries only the top 4 of them.
constexpr unsigned kMaxFirstDigit = 15;
// Cannot be mistaken for a digit, since digits are six-bit values from 0 to 63.
constexpr unsigned char kNoDigit = 0xFF;

struct TDigits {
  unsigned char Of[256];
};

constexpr TDigits MakeDigits() {
  TDigits digits{};
  for (auto& d : digits.Of) d = kNoDigit;
  for (size_t i = 0; i < kPrintableAlphabet.size(); ++i)
    digits.Of[static_cast<unsigned char>(kPrintableAlphabet[i])] = static_cast<unsigned char>(i);
  return digits;
}

constexpr TDigits kDigitTable = MakeDigits();
constexpr const unsigned char* kDigits = kDigitTable.Of;

[[noreturn]] void ThrowTooLarge() {
  throw EConvertError("Bin2Txt Exception; Unprintable data too large, max=" + std::to_string(kMaxPrintableBytes) +
                      " bytes");
}

void AppendGroup(std::string& text, uint64_t value) {
  char group[kGroupChars];
  // Filled from the back, because the lowest six bits form the last digit.
  for (size_t i = kGroupChars; i-- > 0;) {
    group[i] = kPrintableAlphabet[value & 63u];
    value >>= 6;
  }
  text.append(group, kGroupChars);
}

// The group's value; nothing when its first digit overflows 64 bits. The characters are known to be
// in the alphabet.
std::optional<uint64_t> ReadGroup(std::string_view group) {
  // The ten digits that follow shift the first one up by 60 bits, so 15 still fits while 16 would
  // need a 65th bit.
  if (kDigits[static_cast<unsigned char>(group[0])] > kMaxFirstDigit) return std::nullopt;
  uint64_t value = 0;
  for (const char ch : group) value = (value << 6) | kDigits[static_cast<unsigned char>(ch)];
  return value;
}

}  // namespace

std::string EncodePrintable(std::string_view bytes) {
  if (bytes.size() > kMaxPrintableBytes) ThrowTooLarge();
  // Rounds up: 9 bytes take 2 groups, and empty input takes none, which leaves a text of just the
  // head.
  const size_t groups = (bytes.size() + kGroupBytes - 1) / kGroupBytes;
  std::string rest;
  rest.reserve(groups * kGroupChars);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t g = 0; g < groups; ++g) {
    uint64_t value = 0;
    // Big-endian; the last group is filled up with zero bytes.
    for (size_t i = 0; i < kGroupBytes; ++i) {
      const size_t at = g * kGroupBytes + i;
      value = (value << 8) | (at < bytes.size() ? data[at] : 0u);
    }
    AppendGroup(rest, value);
  }
  std::string text;
  text.reserve(kGroupChars + rest.size());
  AppendGroup(text, (uint64_t{bytes.size()} << 32) | Crc32(rest));
  text += rest;
  return text;
}

std::optional<std::string> DecodePrintable(std::string_view text) {
  // Done for the whole text first, because ReadGroup relies on it. A foreign character therefore
  // raises even when the length is wrong as well.
  for (const char ch : text) {
    if (kDigits[static_cast<unsigned char>(ch)] == kNoDigit)
      throw EConvertError("Bin2Txt Exception; invalid table result for " +
                          std::to_string(static_cast<unsigned char>(ch)));
  }
  if (text.size() < kGroupChars || text.size() % kGroupChars != 0) return std::nullopt;
  const std::optional<uint64_t> head = ReadGroup(text.substr(0, kGroupChars));
  if (!head) return std::nullopt;
  const uint64_t count = *head >> 32;
  if (count > kMaxPrintableBytes) ThrowTooLarge();
  const std::string_view rest = text.substr(kGroupChars);
  // The group count must match exactly: a count of 9 calls for 2 data groups, no more and no
  // fewer.
  if (rest.size() / kGroupChars != (count + kGroupBytes - 1) / kGroupBytes) return std::nullopt;
  if (Crc32(rest) != static_cast<uint32_t>(*head & 0xFFFFFFFFu)) return std::nullopt;

  std::string bytes(rest.size() / kGroupChars * kGroupBytes, '\0');
  char* out = bytes.data();
  for (size_t at = 0; at < rest.size(); at += kGroupChars) {
    const std::optional<uint64_t> value = ReadGroup(rest.substr(at, kGroupChars));
    // A matching checksum covers only the characters, so a group may still start with a digit
    // above 15.
    if (!value) return std::nullopt;
    for (int shift = 56; shift >= 0; shift -= 8) *out++ = static_cast<char>((*value >> shift) & 0xFFu);
  }
  // The filler of the last group is zero in every text this coding wrote.
  for (size_t i = count; i < bytes.size(); ++i) {
    if (bytes[i] != '\0') return std::nullopt;
  }
  bytes.resize(count);
  return bytes;
}
