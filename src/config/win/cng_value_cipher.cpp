/*
 * Turns a text key into a 32-byte digest, pads the plain text to whole blocks and runs both
 * through CNG's AES. Encipher and Decipher share the key derivation, the zero vector and one AES
 * routine, so changing any of these makes data enciphered earlier unreadable. The primitives
 * answer nothing on failure; Encipher and the key derivation turn that into an exception, while
 * Decipher passes it on.
 */
#include "config/win/cng_value_cipher.h"

#include <windows.h>
#include <bcrypt.h>

#include <utility>

#include "build_settings.h"
#include "base/exception.h"
#include "base/win/handles.h"

namespace {

// Informational codes count as success too; warnings and errors have the top bit set and are
// negative.
bool Succeeded(NTSTATUS status) noexcept { return status >= 0; }

PUCHAR Bytes(std::string& text) noexcept { return reinterpret_cast<PUCHAR>(text.data()); }
// CNG declares its input buffers without const. Use this form only for data CNG reads; a buffer it
// fills needs the overload above.
PUCHAR Bytes(std::string_view text) noexcept { return reinterpret_cast<PUCHAR>(const_cast<char*>(text.data())); }

// AES in CBC mode under the key, without padding: the callers pad.
bool OpenAesCbc(std::string_view keyBytes, TCngAlgorithm& algorithm, TCngKey& key) {
  if (!Succeeded(BCryptOpenAlgorithmProvider(algorithm.put(), BCRYPT_AES_ALGORITHM, nullptr, 0))) return false;
  static const wchar_t kMode[] = BCRYPT_CHAIN_MODE_CBC;
  // The size is in bytes and includes the closing zero of the wide text.
  if (!Succeeded(BCryptSetProperty(algorithm.get(), BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(kMode)),
                                   sizeof(kMode), 0)))
    return false;
  return Succeeded(BCryptGenerateSymmetricKey(algorithm.get(), key.put(), nullptr, 0, Bytes(keyBytes),
                                              static_cast<ULONG>(keyBytes.size()), 0));
}

std::optional<std::string> AesCbc(bool encrypt, std::string_view keyBytes, std::string_view iv, std::string_view data) {
  // Nothing here pads, so 20 bytes are refused while 16 or 32 pass.
  if (iv.size() != kAesBlockBytes || data.size() % kAesBlockBytes != 0) return std::nullopt;
  TCngAlgorithm algorithm;
  TCngKey key;
  if (!OpenAesCbc(keyBytes, algorithm, key)) return std::nullopt;
  // Comes after the key is set up, so a key of a wrong length is refused even with empty data.
  if (data.empty()) return std::string();
  std::string vector(iv);  // CNG updates the vector it is given
  std::string result(data.size(), '\0');
  ULONG written = 0;
  const NTSTATUS status =
      encrypt ? BCryptEncrypt(key.get(), Bytes(data), static_cast<ULONG>(data.size()), nullptr, Bytes(vector),
                              static_cast<ULONG>(vector.size()), Bytes(result), static_cast<ULONG>(result.size()),
                              &written, 0)
              : BCryptDecrypt(key.get(), Bytes(data), static_cast<ULONG>(data.size()), nullptr, Bytes(vector),
                              static_cast<ULONG>(vector.size()), Bytes(result), static_cast<ULONG>(result.size()),
                              &written, 0);
  // Without padding the output is exactly as long as the input; another count is a failure.
  if (!Succeeded(status) || written != data.size()) return std::nullopt;
  return result;
}

// The digest has 32 bytes whatever the length of the text key, which is what selects AES-256.
std::string CipherKey(std::string_view key) {
  std::optional<std::string> digest = Sha256(LengthenCipherKey(key, BuildCipherDefaultKey));
  if (!digest) throw Exception("Value cipher: SHA-256 not available");
  return std::move(*digest);
}

const std::string kZeroVector(kAesBlockBytes, '\0');

}  // namespace

std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view data) {
  return AesCbc(true, key, iv, data);
}

std::optional<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view data) {
  return AesCbc(false, key, iv, data);
}

std::optional<std::string> Sha256(std::string_view data) {
  TCngAlgorithm algorithm;
  if (!Succeeded(BCryptOpenAlgorithmProvider(algorithm.put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0))) return std::nullopt;
  TCngHash hash;
  if (!Succeeded(BCryptCreateHash(algorithm.get(), hash.put(), nullptr, 0, nullptr, 0, 0))) return std::nullopt;
  if (!data.empty() && !Succeeded(BCryptHashData(hash.get(), Bytes(data), static_cast<ULONG>(data.size()), 0)))
    return std::nullopt;
  std::string digest(32, '\0');
  if (!Succeeded(BCryptFinishHash(hash.get(), Bytes(digest), static_cast<ULONG>(digest.size()), 0))) return std::nullopt;
  return digest;
}

// Text that already fills its blocks gets a whole block more: 16 bytes become 32, and 20 bytes
// take 12 to become 32 as well. The result is therefore never empty, and Decipher can refuse empty
// data.
std::string TCngValueCipher::Encipher(std::string_view plain, std::string_view key) {
  // PKCS#7: 1 to 16 bytes, each holding the count.
  const size_t pad = kAesBlockBytes - plain.size() % kAesBlockBytes;
  std::string padded(plain);
  padded.append(pad, static_cast<char>(pad));
  std::optional<std::string> data = AesCbcEncrypt(CipherKey(key), kZeroVector, padded);
  if (!data) throw Exception("Value cipher: AES not available");
  return std::move(*data);
}

// Checks the length and the padding, nothing of the text's content.
std::optional<std::string> TCngValueCipher::Decipher(std::string_view data, std::string_view key) {
  if (data.empty() || data.size() % kAesBlockBytes != 0) return std::nullopt;
  std::optional<std::string> plain = AesCbcDecrypt(CipherKey(key), kZeroVector, data);
  if (!plain) return std::nullopt;
  // The data is not empty here, so a last byte exists; it holds the padding count.
  const size_t pad = static_cast<unsigned char>(plain->back());
  // The upper limit also keeps the loop's start from going below zero, as the text has at least 16
  // bytes.
  if (pad == 0 || pad > kAesBlockBytes) return std::nullopt;
  for (size_t i = plain->size() - pad; i < plain->size(); ++i) {
    if (static_cast<unsigned char>((*plain)[i]) != pad) return std::nullopt;
  }
  plain->resize(plain->size() - pad);
  return plain;
}

std::string TCngValueCipher::RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  // CNG accepts a null algorithm handle only together with this flag.
  if (count != 0 && !Succeeded(BCryptGenRandom(nullptr, Bytes(bytes), static_cast<ULONG>(count),
                                               BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    throw Exception("Value cipher: no random bytes");
  return bytes;
}
