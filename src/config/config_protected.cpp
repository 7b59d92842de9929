// TConfig's enciphered and protected values.
#include <string>

#include "build_settings.h"
#include "config/config.h"
#include "config/protected_value.h"
#include "text/text.h"

IValueCipher& TConfig::Cipher() const {
  if (cipher_ == nullptr) throw Exception("No value cipher given to TConfig object");
  return *cipher_;
}

std::string TConfig::ReadEncrypted(std::string_view key) const {
  const std::string stored = ReadString(key, "");
  std::string text = DecipherText(Cipher(), stored, BuildProtectedValueKey);
  // A value that does not decipher is taken as it stands, so that a plain value can be read too.
  return text.empty() ? stored : text;
}

void TConfig::WriteEncrypted(std::string_view key, std::string_view text) {
  CheckOpen(true);
  CheckSection(key);
  WriteString(key, EncipherText(Cipher(), text, BuildProtectedValueKey));
}

std::string TConfig::ReadProtected(std::string_view key) {
  const std::string stored = Trim(ReadString(key, ""));
  const std::string_view view(stored);
  if (view.size() >= kProtectedBegin.size() + kProtectedEnd.size() && view.starts_with(kProtectedBegin) &&
      view.ends_with(kProtectedEnd)) {
    const std::string inner =
        Trim(view.substr(kProtectedBegin.size(), view.size() - kProtectedBegin.size() - kProtectedEnd.size()));
    return DecipherText(Cipher(), inner, BuildProtectedValueKey);
  }
  // A value typed into the file in plain goes back protected at once (and is saved with the file).
  if (!stored.empty()) WriteProtected(key, stored);
  return stored;
}

void TConfig::WriteProtected(std::string_view key, std::string_view text) {
  CheckOpen(true);
  CheckSection(key);
  if (text.empty()) {
    WriteString(key, "");
    return;
  }
  WriteString(key, std::string(kProtectedBegin) + EncipherText(Cipher(), text, BuildProtectedValueKey) +
                       std::string(kProtectedEnd));
}
