#pragma once
// The value cipher behind the store's enciphered and protected values. The platform's cryptography
// implements it (AES from Windows CNG); the store only frames, checks and codes what it returns.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class IValueCipher {
public:
  virtual ~IValueCipher() = default;
  // The bytes enciphered with the text key.
  [[nodiscard]] virtual std::string Encipher(std::string_view plain, std::string_view key) = 0;
  // The bytes back; nothing when they are not what Encipher gives with this key (length, padding).
  [[nodiscard]] virtual std::optional<std::string> Decipher(std::string_view data, std::string_view key) = 0;
  // Bytes from the platform's random generator.
  [[nodiscard]] virtual std::string RandomBytes(size_t count) = 0;
};

// Keys are at least this long before they reach the cipher.
inline constexpr size_t kMinCipherKeyLength = 16;

// A key shorter than kMinCipherKeyLength lengthened with the first characters of the default key;
// an empty key becomes the default key itself.
[[nodiscard]] std::string LengthenCipherKey(std::string_view key, std::string_view defaultKey);
