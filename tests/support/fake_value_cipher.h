#pragma once
// IValueCipher for native tests of the framing: not a cipher, only reversible and key-bound. The
// enciphered bytes are the key in angle brackets and the plain bytes with every bit inverted; any
// other key, or bytes without that form, do not decipher. Random bytes count up.
#include <optional>
#include <string>
#include <string_view>

#include "config/value_cipher.h"

class FakeValueCipher final : public IValueCipher {
public:
  std::string Encipher(std::string_view plain, std::string_view key) override {
    std::string data = Tag(key);
    for (const char ch : plain) data += static_cast<char>(~static_cast<unsigned char>(ch));
    return data;
  }
  std::optional<std::string> Decipher(std::string_view data, std::string_view key) override {
    const std::string tag = Tag(key);
    if (!data.starts_with(tag)) return std::nullopt;
    std::string plain;
    for (const char ch : data.substr(tag.size())) plain += static_cast<char>(~static_cast<unsigned char>(ch));
    return plain;
  }
  std::string RandomBytes(size_t count) override {
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes += static_cast<char>(Next++);
    return bytes;
  }

  unsigned char Next = 0;

private:
  static std::string Tag(std::string_view key) {
    std::string tag(1, '<');
    tag.append(key);
    tag += '>';
    return tag;
  }
};
