/*
 * Completes a short key from the default: a 10-character key takes up to 6 characters of it.
 */
#include "config/value_cipher.h"

std::string LengthenCipherKey(std::string_view key, std::string_view defaultKey) {
  if (key.empty()) return std::string(defaultKey);
  std::string lengthened(key);
  if (lengthened.size() < kMinCipherKeyLength)
    lengthened += defaultKey.substr(0, kMinCipherKeyLength - lengthened.size());
  return lengthened;
}
