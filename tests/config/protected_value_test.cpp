/*
 * Checks how a text becomes a protected value and comes back: it is cut into pieces, and a piece
 * is framed with a prefix and a check text, enciphered, turned into printable characters and
 * joined to the next by '^'. With a fake cipher the tests can undo these steps by hand and build
 * pieces of their own. The damaged values tried here have to give the empty text, not part of the
 * value. The last test covers the lengthening of short keys.
 */
#include "config/protected_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/printable_coding.h"
#include "support/fake_value_cipher.h"

namespace {

const std::string kKey = "klic-pro-test-16+";

// A text of the given length with Czech letters in it, different at every position.
std::string SampleText(size_t length) {
  // The literal is split after \xB9 because the "e" that follows would be read as one more hex
  // digit.
  static const std::string kLetters = "P\xF8\xED\xB9" "ern\xEC \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl";
  std::string text;
  // The letters repeat after 27, so they move up by 0, 1 or 2 from one run of 997 to the next:
  // position 997 is letter 25, \xEC, plus 1, which is \xED.
  for (size_t i = 0; i < length; ++i) text += static_cast<char>(kLetters[i % kLetters.size()] + (i / 997) % 3);
  return text;
}

size_t Pieces(const std::string& stored) {
  return stored.empty() ? 0 : 1 + std::count(stored.begin(), stored.end(), kCipherPieceJoiner);
}

TEST(ProtectedValue, RoundTripsInPiecesOf65000Characters) {
  FakeValueCipher cipher;
  struct Case {
    size_t length;
    size_t pieces;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{255, 1}, Case{256, 1}, Case{65'000, 1}, Case{65'001, 2},
                       Case{130'000, 2}, Case{130'001, 3}}) {
    const std::string text = SampleText(c.length);
    const std::string stored = EncipherText(cipher, text, kKey);
    EXPECT_EQ(Pieces(stored), c.pieces) << c.length;
    for (const char ch : stored) ASSERT_TRUE(ch == '^' || kPrintableAlphabet.find(ch) != std::string_view::npos);
    EXPECT_EQ(DecipherText(cipher, stored, kKey), text) << c.length;
  }
}

TEST(ProtectedValue, EachPieceCarriesPrefixAndCheckText) {
  FakeValueCipher cipher;
  const std::string text = SampleText(65'010);
  const std::string stored = EncipherText(cipher, text, kKey);
  const size_t joint = stored.find('^');
  ASSERT_NE(joint, std::string::npos);
  // Undoes a piece in the reverse order of its making. Both results are dereferenced unchecked, so
  // this is for good pieces.
  const auto plainOf = [&](std::string_view piece) {
    return *cipher.Decipher(*DecodePrintable(piece), kKey);
  };
  const std::string first = plainOf(std::string_view(stored).substr(0, joint));
  const std::string second = plainOf(std::string_view(stored).substr(joint + 1));
  EXPECT_EQ(first.substr(0, kCipherPrefixBytes), std::string("\0\1\2\3\4\5\6\7\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 16));
  // The check text stands at 16 to 23 and covers this piece's characters alone; the text itself
  // starts at 24.
  EXPECT_EQ(first.substr(16, 8), CheckText(text.substr(0, 65'000)));
  EXPECT_EQ(first.substr(24), text.substr(0, 65'000));
  EXPECT_EQ(second.substr(0, 1), "\x10");  // a prefix of its own
  EXPECT_EQ(second.substr(16, 8), CheckText(text.substr(65'000)));
  EXPECT_EQ(second.substr(24), text.substr(65'000));
}

// Bytes enciphered and coded as a piece, without the framing of EncipherText.
std::string CodedPiece(FakeValueCipher& cipher, const std::string& framed) {
  return EncodePrintable(cipher.Encipher(framed, kKey));
}

TEST(ProtectedValue, FailedChecksGiveTheEmptyText) {
  FakeValueCipher cipher;
  const std::string text = "tajn\xE9 heslo";
  const std::string stored = EncipherText(cipher, text, kKey);
  const std::string prefix(kCipherPrefixBytes, 'p');
  // Framed by hand and accepted, which shows that the pieces built the same way below fail for
  // their damage and not for the prefix of "p"s.
  const std::string good = CodedPiece(cipher, prefix + CheckText(text) + text);
  ASSERT_EQ(DecipherText(cipher, good, kKey), text);

  std::string damaged = stored;
  damaged[20] = damaged[20] == 'x' ? 'y' : 'x';
  const std::string cases[] = {
      damaged,
      stored.substr(0, stored.size() - 11),
      stored + "!",                                                 // outside the alphabet
      stored + "^",                                                 // an empty piece
      good + "^" + stored.substr(0, 15),                            // a bad second piece spoils the whole
      CodedPiece(cipher, prefix + "0000000" + text),                // a check text that does not match
      CodedPiece(cipher, prefix + CheckText(text) + text + "x"),    // text changed after the check
      CodedPiece(cipher, prefix + CheckText(text).substr(0, 7)),    // shorter than prefix and check
      "plain text",
  };
  for (const std::string& bad : cases) EXPECT_EQ(DecipherText(cipher, bad, kKey), "") << bad.substr(0, 40);
  // A wrong key ends like damage, and an empty stored value also reads as "", so a caller cannot
  // tell these apart.
  EXPECT_EQ(DecipherText(cipher, stored, "another-key-16-chars"), "");
}

TEST(ValueCipherKey, ShortKeysAreLengthenedWithTheDefaultKey) {
  const std::string defaultKey = "0123456789abcdefghijklmnopqrstuvwxyzAB";
  EXPECT_EQ(LengthenCipherKey("", defaultKey), defaultKey);
  // Filled up to 16 characters from the start of the default key, here 3 + 13; an empty key takes
  // the whole default key, 38 characters.
  EXPECT_EQ(LengthenCipherKey("abc", defaultKey), "abc0123456789abc");
  EXPECT_EQ(LengthenCipherKey("fifteen-chars!!", defaultKey), "fifteen-chars!!0");
  EXPECT_EQ(LengthenCipherKey("sixteen-chars!!!", defaultKey), "sixteen-chars!!!");
  EXPECT_EQ(LengthenCipherKey(std::string(52, 'k'), defaultKey), std::string(52, 'k'));
}

}  // namespace
