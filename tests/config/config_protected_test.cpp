/*
 * Checks how TConfig stores secret texts through a value cipher given to it. A protected value
 * lies between the markers "$@!" and "!#$"; a plain one found by ReadProtected is returned and
 * replaced by its protected form, which reaches the file at UpdateFile. An encrypted value has no
 * such check: a text that does not decipher is returned as it stands. The tests read the stored
 * form with ReadString and the file's bytes from the in-memory store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "build_settings.h"
#include "config/config.h"
#include "config/protected_value.h"
#include "error_message.h"
#include "support/fake_value_cipher.h"
#include "support/memory_file_store.h"

namespace {

const char* const kPath = "C:\\Kvela\\KvelaClient.ini";

class ConfigProtectedTest : public ::testing::Test {
protected:
  // A test that needs file content puts it into files before calling this. Guards does without it,
  // because it checks the states between these three steps.
  void Open() {
    config.OpenIniFile(kPath);
    config.UseValueCipher(cipher);
    config.SelectSection("db");
  }
  // Declared ahead of config, which is constructed from it; members are built in this order and
  // destroyed in reverse.
  MemoryFileStore files;
  FakeValueCipher cipher;
  TConfig config{files};
};

TEST_F(ConfigProtectedTest, ProtectedValuesRoundTripThroughTheFile) {
  Open();
  // The semicolon, equals sign, brackets and non-ASCII bytes could upset an INI line if they were
  // stored as they are.
  const std::string password = "Heslo s \xE8\xE1rkou; a = znaky [x]";
  config.WriteProtected("password", password);
  const std::string stored = config.ReadString("password", "");
  EXPECT_TRUE(stored.starts_with("$@!")) << stored;
  EXPECT_TRUE(stored.ends_with("!#$")) << stored;
  EXPECT_EQ(stored.find("Heslo"), std::string::npos);
  config.UpdateFile();
  EXPECT_EQ(files.Bytes(kPath).find("Heslo"), std::string::npos);

  // A second TConfig shares nothing but the store, so the value must have come through the file.
  // Read-only mode proves that a value already protected needs no write-back.
  TConfig again(files);
  again.OpenIniFile(kPath);
  again.UseValueCipher(cipher);
  again.SetReadOnly(true);
  again.SelectSection("db");
  EXPECT_EQ(again.ReadProtected("password"), password);
}

TEST_F(ConfigProtectedTest, PlainValueIsProtectedAtTheFirstRead) {
  files.Files[kPath] = "[db]\r\npassword=  tajne  \r\n";
  Open();
  // The spaces around the stored text are not part of the value.
  EXPECT_EQ(config.ReadProtected("password"), "tajne");
  EXPECT_TRUE(config.IsModified());
  const std::string stored = config.ReadString("password", "");
  EXPECT_TRUE(stored.starts_with("$@!") && stored.ends_with("!#$")) << stored;
  EXPECT_EQ(config.ReadProtected("password"), "tajne");
  EXPECT_EQ(config.ReadString("password", ""), stored);  // no second write-back
  config.UpdateFile();
  EXPECT_EQ(files.Bytes(kPath).find("tajne"), std::string::npos);
}

TEST_F(ConfigProtectedTest, PlainValueOnAReadOnlyConfigurationRaises) {
  files.Files[kPath] = "[db]\r\npassword=tajne\r\nempty=\r\n";
  Open();
  config.SetReadOnly(true);
  // The read itself raises, because the plain text would have to be replaced and the configuration
  // refuses writes.
  EXPECT_EQ(MessageOf<EReadOnlyWriting>([&] { (void)config.ReadProtected("password"); }),
            "Writing field to ReadOnly TConfig object");
  EXPECT_EQ(config.ReadString("password", ""), "tajne");
  // Nothing to write back for an empty or missing value.
  EXPECT_EQ(config.ReadProtected("empty"), "");
  EXPECT_EQ(config.ReadProtected("missing"), "");
}

TEST_F(ConfigProtectedTest, MarkedValuesThatFailTheirCheckReadEmpty) {
  // The enciphered text without markers, so that the cases below can wrap, cut or omit it.
  const std::string inner = EncipherText(cipher, "tajne", BuildProtectedValueKey);
  // Spaces outside and inside the markers are tolerated; a lost first character or nothing between
  // the markers is not. "$@!#$" has five characters, so its two markers would have to share the
  // "!", while two full markers need six.
  files.Files[kPath] = "[db]\r\n"
                       "good=  $@! " + inner + " !#$  \r\n"
                       "damaged=$@!" + inner.substr(1) + "!#$\r\n"
                       "markers=$@!!#$\r\n"
                       "overlap=$@!#$\r\n";
  Open();
  EXPECT_EQ(config.ReadProtected("good"), "tajne");
  EXPECT_EQ(config.ReadProtected("damaged"), "");
  EXPECT_EQ(config.ReadProtected("markers"), "");
  // A failed check gives an empty result but leaves the damaged text stored; nothing is written
  // back.
  EXPECT_FALSE(config.IsModified());
  // Too short to hold both markers: a plain value, protected at once.
  EXPECT_EQ(config.ReadProtected("overlap"), "$@!#$");
  EXPECT_TRUE(config.IsModified());
}

TEST_F(ConfigProtectedTest, EncryptedValuesAndTheirFallback) {
  Open();
  // 70,005 characters, with a distinct ending that would show a cut.
  const std::string text = std::string(70'000, 'x') + "konec";
  config.WriteEncrypted("long", text);
  const std::string stored = config.ReadString("long", "");
  EXPECT_NE(stored.find('^'), std::string::npos);
  EXPECT_EQ(config.ReadEncrypted("long"), text);

  config.WriteEncrypted("empty", "");
  // The default "missing" tells an existing empty value from an absent key. Empty texts are stored
  // empty, without cipher text or markers.
  EXPECT_EQ(config.ReadString("empty", "missing"), "");
  config.WriteProtected("emptyProtected", "");
  EXPECT_EQ(config.ReadString("emptyProtected", "missing"), "");

  // A stored text that does not decipher is the result itself.
  config.WriteString("plain", "jen text");
  EXPECT_EQ(config.ReadEncrypted("plain"), "jen text");
  // The first 30 characters of a valid stored text no longer decipher, and come back unchanged
  // where ReadProtected would give an empty text.
  config.WriteString("damaged", stored.substr(0, 30));
  EXPECT_EQ(config.ReadEncrypted("damaged"), stored.substr(0, 30));
  EXPECT_EQ(config.ReadString("plain", ""), "jen text");  // never written back
}

TEST_F(ConfigProtectedTest, Guards) {
  EXPECT_EQ(MessageOf<EInvalidSection>([&] { config.WriteProtected("password", "x"); }), "Zadny config neni otevren");
  EXPECT_EQ(MessageOf<EInvalidSection>([&] { (void)config.ReadEncrypted("password"); }), "Zadny config neni otevren");
  config.OpenIniFile(kPath);
  // The section is selected here so that the missing cipher is the only thing left to refuse the
  // write.
  EXPECT_EQ(MessageOf<Exception>([&] { config.SelectSection("db"); config.WriteProtected("password", "x"); }),
            "No value cipher given to TConfig object");
  config.UseValueCipher(cipher);
  config.SelectSection("");
  EXPECT_EQ(MessageOf<EInvalidSection>([&] { config.WriteEncrypted("password", "x"); }),
            "No section specified; ident=password");
  EXPECT_EQ(MessageOf<EInvalidSection>([&] { (void)config.ReadProtected("password"); }),
            "No section specified; ident=password");
  config.SelectSection("db");
  config.SetReadOnly(true);
  EXPECT_EQ(MessageOf<EReadOnlyWriting>([&] { config.WriteProtected("password", "x"); }),
            "Writing field to ReadOnly TConfig object");
  EXPECT_EQ(MessageOf<EReadOnlyWriting>([&] { config.WriteEncrypted("password", "x"); }),
            "Writing field to ReadOnly TConfig object");
  EXPECT_FALSE(config.IsModified());
}

}  // namespace
