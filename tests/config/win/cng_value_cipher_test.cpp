/*
 * Tests value encryption from the bottom up: AES and SHA-256 against published vectors, then
 * TCngValueCipher, which combines them, then the protected and encrypted values TConfig keeps
 * through that cipher. A fault low down therefore also shows in the tests below it, and the first
 * failing test is the one to look at. The last two tests share a fixture whose in-memory file
 * carries the data from one TConfig to the next.
 */
#include "config/win/cng_value_cipher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/config.h"
#include "config/protected_value.h"
#include "support/memory_file_store.h"

namespace {

// Takes two digits at a time, so "6bc1" becomes the bytes 0x6B and 0xC1; a single digit left at
// the end is dropped.
std::string Hex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// The vector is one AES block, 16 bytes. It is built by count because a literal would end at its
// first NUL.
const std::string kZeroIv(16, '\0');

// FIPS-197, appendix C: one block; CBC with a zero vector enciphers a single block as AES itself.
TEST(CngAes, Fips197Vectors) {
  const std::string plain = Hex("00112233445566778899aabbccddeeff");
  struct Case {
    const char* key;
    const char* cipher;
  };
  // The key length picks the AES variant: 32, 48 and 64 hex digits are 16, 24 and 32 bytes.
  for (const Case c : {Case{"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
                       Case{"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
                       Case{"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                            "8ea2b7ca516745bfeafc49904b496089"}}) {
    EXPECT_EQ(AesCbcEncrypt(Hex(c.key), kZeroIv, plain), Hex(c.cipher)) << c.key;
    EXPECT_EQ(AesCbcDecrypt(Hex(c.key), kZeroIv, Hex(c.cipher)), plain) << c.key;
  }
}

// NIST SP 800-38A, F.2.1 to F.2.6: CBC-AES128 and CBC-AES256, both directions.
TEST(CngAes, Sp80038aCbcVectors) {
  const std::string iv = Hex("000102030405060708090a0b0c0d0e0f");
  // 128 hex digits make 64 bytes, four blocks, so chaining from block to block is tested too. The
  // expected output is equally long: AesCbcEncrypt adds no padding of its own.
  const std::string plain = Hex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
      "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  struct Case {
    const char* key;
    const char* cipher;
  };
  for (const Case c :
       {Case{"2b7e151628aed2a6abf7158809cf4f3c",
             "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
             "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        Case{"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
             "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
             "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"}}) {
    EXPECT_EQ(AesCbcEncrypt(Hex(c.key), iv, plain), Hex(c.cipher)) << c.key;
    EXPECT_EQ(AesCbcDecrypt(Hex(c.key), iv, Hex(c.cipher)), plain) << c.key;
  }
  // Data that is not whole blocks, and keys of no AES size, are refused.
  EXPECT_FALSE(AesCbcEncrypt(Hex("2b7e151628aed2a6abf7158809cf4f3c"), iv, plain.substr(0, 17)));
  // The text is whole blocks here, so only the key, one byte short of the smallest AES size, can
  // cause the refusal.
  EXPECT_FALSE(AesCbcEncrypt(std::string(15, 'k'), iv, plain));
}

// FIPS 180-2 examples.
TEST(CngSha256, PublishedVectors) {
  EXPECT_EQ(Sha256("abc"), Hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  EXPECT_EQ(Sha256(""), Hex("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
  // These 56 bytes plus the marker byte and the 8-byte length exceed one 64-byte block, so the
  // hash has to run over a second.
  EXPECT_EQ(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            Hex("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"));
}

// The composition pinned against an independent implementation (OpenSSL): AES-256-CBC, zero vector,
// PKCS#7, key = SHA-256 of the text key.
TEST(CngValueCipher, KnownAnswerAndPadding) {
  TCngValueCipher cipher;
  const std::string key = "klic-o-sestnacti-znacich";
  // 5 bytes are padded with 11 more to fill a single block.
  EXPECT_EQ(cipher.Encipher("Kvela", key), Hex("a76cf229947505f39666a3597b3eb5f5"));
  EXPECT_EQ(cipher.Encipher("0123456789abcdef", key),
            Hex("c39000335f7842da991e47d8082c398bc71557eaebd3c55e0ed75561c80be6a0"));  // a whole block of padding
  for (const std::string& plain : {std::string(), std::string("x"), std::string(255, '\xE1'), std::string(4096, '\0')}) {
    const std::string data = cipher.Encipher(plain, key);
    // Padding adds 1 to 16 bytes, so lengths 0, 1, 255 and 4096 give 16, 16, 256 and 4112.
    EXPECT_EQ(data.size(), (plain.size() / 16 + 1) * 16);
    EXPECT_EQ(cipher.Decipher(data, key), plain) << plain.size();
  }
  // Short keys are lengthened before hashing: two keys that differ are two keys.
  EXPECT_NE(cipher.Encipher("Kvela", "a"), cipher.Encipher("Kvela", "b"));
  EXPECT_EQ(cipher.Decipher(cipher.Encipher("Kvela", ""), ""), "Kvela");
  // Even an empty text enciphers to 16 bytes, so empty data cannot be a result of Encipher and is
  // refused, as is a partial block.
  EXPECT_FALSE(cipher.Decipher("", key));
  EXPECT_FALSE(cipher.Decipher(std::string(15, 'x'), key));
}

TEST(CngValueCipher, RandomBytesDiffer) {
  TCngValueCipher cipher;
  const std::string a = cipher.RandomBytes(32);
  const std::string b = cipher.RandomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  // Two honest draws of 32 bytes coincide with a chance of 2^-256, so this does not fail by
  // accident. The next check catches a buffer that was never filled.
  EXPECT_NE(a, b);
  EXPECT_NE(a, std::string(32, '\0'));
}

// "p3" and the like, without the operator+ that GCC 12 warns about wrongly (-Wrestrict).
std::string Name(char letter, size_t i) {
  std::string name(1, letter);
  name += std::to_string(i);
  return name;
}

class ProtectedValuesOverCng : public ::testing::Test {
protected:
  static constexpr const char* kPath = "C:\\Kvela\\Protected.ini";
  // SelectSection has to follow OpenIniFile, which clears the current section.
  void Open(TConfig& config) {
    config.OpenIniFile(kPath);
    config.UseValueCipher(cipher);
    config.SelectSection("db");
  }
  MemoryFileStore files;
  TCngValueCipher cipher;
};

TEST_F(ProtectedValuesOverCng, RoundTripsThroughTheFile) {
  const std::string texts[] = {
      "",
      "heslo",
      "P\xF8\xED\xB9" "ern\xEC \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2",
      std::string(255, 'a') + "b",
      std::string(300, '\x9E'),
      std::string(65'000, 'x'),
      std::string(65'001, 'y'),
      std::string(140'000, 'z') + "konec",
  };
  {
    // This TConfig is gone before the second one opens the path, so the values read below must
    // come from the bytes UpdateFile wrote.
    TConfig config(files);
    Open(config);
    for (size_t i = 0; i < std::size(texts); ++i) {
      config.WriteProtected(Name('p', i), texts[i]);
      config.WriteEncrypted(Name('e', i), texts[i]);
    }
    config.UpdateFile();
  }
  TConfig config(files);
  Open(config);
  config.SetReadOnly(true);
  for (size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(config.ReadProtected(Name('p', i)), texts[i]) << i;
    EXPECT_EQ(config.ReadEncrypted(Name('e', i)), texts[i]) << i;
  }
  // texts[1] was stored in both forms, and neither may leave it readable in the file.
  EXPECT_EQ(files.Bytes(kPath).find("heslo"), std::string::npos);
}

TEST_F(ProtectedValuesOverCng, RandomPrefixAndDamage) {
  TConfig config(files);
  Open(config);
  config.WriteProtected("a", "stejn\xE9 heslo");
  config.WriteProtected("b", "stejn\xE9 heslo");
  // ReadString returns the stored text, still enciphered, which the damage below starts from.
  const std::string a = config.ReadString("a", "");
  EXPECT_NE(a, config.ReadString("b", ""));  // the random prefix makes every writing different
  EXPECT_EQ(config.ReadProtected("b"), "stejn\xE9 heslo");

  // One character changed, one cut off, a piece from another value: the check fails.
  std::string changed = a;
  // Index 10 lies past the three-character "$@!" mark, inside the enciphered part. Choosing
  // between Q and R guarantees a real change whatever stood there.
  changed[10] = changed[10] == 'Q' ? 'R' : 'Q';
  config.WriteString("changed", changed);
  // Removes the three-character end mark and one character before it, then puts the mark back, so
  // only the enciphered part is short.
  config.WriteString("cut", a.substr(0, a.size() - 4) + "!#$");
  EXPECT_EQ(config.ReadProtected("changed"), "");
  EXPECT_EQ(config.ReadProtected("cut"), "");
  const std::string enciphered = EncipherText(cipher, "jin\xFD kl\xED\xE8", "jiny-klic-nez-ten-vestaveny");
  config.WriteString("otherKey", "$@!" + enciphered + "!#$");
  EXPECT_EQ(config.ReadProtected("otherKey"), "");
  // Without the marks the same text goes to ReadEncrypted, which answers a failure with what is
  // stored, where ReadProtected answers with an empty string.
  config.WriteString("otherKeyEncrypted", enciphered);
  EXPECT_EQ(config.ReadEncrypted("otherKeyEncrypted"), enciphered);  // the stored text itself
}

}  // namespace
