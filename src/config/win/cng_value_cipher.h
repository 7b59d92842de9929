#pragma once
// The value cipher over Windows CNG (bcrypt.dll): AES-256 in CBC mode with a zero starting vector
// and PKCS#7 padding. The key is the SHA-256 digest of the text key (lengthened with the build's
// default key when shorter than 16 characters). A zero starting vector is sound here because every
// text the store enciphers starts with a random block of its own (the random prefix).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "config/value_cipher.h"

class TCngValueCipher final : public IValueCipher {
public:
  // Throws Exception when the platform's cryptography fails.
  [[nodiscard]] std::string Encipher(std::string_view plain, std::string_view key) override;
  [[nodiscard]] std::optional<std::string> Decipher(std::string_view data, std::string_view key) override;
  [[nodiscard]] std::string RandomBytes(size_t count) override;
};

// The CNG primitives it is built from, open for tests against published vectors. Nothing when CNG
// refuses (a key of another length than 16, 24 or 32 bytes, data that is not whole blocks).
inline constexpr size_t kAesBlockBytes = 16;
[[nodiscard]] std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view data);
[[nodiscard]] std::optional<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view data);
[[nodiscard]] std::optional<std::string> Sha256(std::string_view data);
