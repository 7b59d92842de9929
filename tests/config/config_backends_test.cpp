// Every TConfig operation over both backends: the INI file and the registry key. What a family of
// operations writes reads back the same after a save and a fresh open, and the registry keeps each
// typed value as its own registry kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "support/fake_value_cipher.h"
#include "support/memory_file_store.h"
#include "support/memory_registry_tree.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the same calls against a TConfig stored in an INI file and one stored in a registry tree,
// both held in memory. Two tables drive most of the work. One pairs a write with its read and its
// registry kind, and the other lists calls along with whether each one counts as a write. The
// parameterised tests go through Backend, whose Reopen replaces the TConfig, so a selected section
// or a reference to the old object does not outlive it. The tests that concern the registry alone
// run once, without the parameter.
const char* const kPath = "C:\\Kvela\\backends.ini";

// The expectation catches a date that cannot be encoded, which would otherwise leave 0 and make
// later comparisons meaningless. The constants below call this during static initialisation,
// before any test runs.
TDateTime Date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
  TDateTime value = 0;
  EXPECT_TRUE(EncodeDateTime(y, m, d, hh, mm, ss, 0, value));
  return value;
}

// One TConfig over the INI file or over the registry tree; Reopen saves, closes and opens anew, so
// reads come from what the backend stored.
class Backend {
public:
  // Open runs in the body, after the store, the tree and the cipher have been constructed, because
  // it hands all three to the new TConfig.
  explicit Backend(bool registry) : registry_(registry) { Open(); }

  TConfig& Config() { return *config_; }
  bool IsRegistry() const { return registry_; }
  MemoryRegistryTree& Tree() { return tree_; }

  // Invalidates any reference obtained from Config(), so callers must fetch it again and select
  // their section again. The file store and the tree belong to Backend and survive, which is how
  // the saved content reaches the next TConfig.
  void Reopen() {
    // Saving explicitly comes first, so the old object has nothing pending when Open replaces and
    // destroys it.
    config_->UpdateFile();
    Open();
  }

private:
  // The assignment destroys the previous TConfig before the new one opens its backend.
  // SharedRegistryTree is a fresh wrapper each time around the one tree_, so a second open sees
  // what the first stored.
  void Open() {
    config_ = std::make_unique<TConfig>(files_);
    if (registry_)
      config_->OpenRegistry(std::make_unique<SharedRegistryTree>(tree_));
    else
      config_->OpenIniFile(kPath);
    // Each new TConfig needs the cipher again, as the encrypted and protected families are read
    // after a reopen too.
    config_->UseValueCipher(cipher_);
  }

  bool registry_;
  MemoryFileStore files_;
  MemoryRegistryTree tree_;
  FakeValueCipher cipher_;
  // Declared last so that it is destroyed first: a TConfig with pending changes saves in its
  // destructor, and the store, tree and cipher must still exist then.
  std::unique_ptr<TConfig> config_;
};

// The parameter is true for the registry and false for the INI file, and goes straight to the
// Backend constructor.
class ConfigBackends : public ::testing::TestWithParam<bool> {};

// Turns the parameter into the test name suffix. GoogleTest accepts only letters, digits and
// underscores there.
std::string BackendName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Registry" : "Ini"; }

INSTANTIATE_TEST_SUITE_P(Both, ConfigBackends, ::testing::Values(false, true), BackendName);

// A family of operations: what it writes to the key "k" of section "s", what reading gives back,
// and the registry kind it is kept as.
struct Family {
  const char* Name;
  // Compared only when the backend is the registry. Families that store plain text share
  // TValueKind::Text, even where the value is a number or a date.
  TValueKind Kind;
  std::function<void(TConfig&)> Write;
  // Runs twice, once on the values still in memory and once after Reopen, so it must pass again on
  // whatever its own first run left behind.
  std::function<void(TConfig&)> Check;
};

const TDateTime kDay = Date(2024, 3, 5);
// The time part is 9 * 3600 + 7 * 60 + 3 = 32823 seconds, the number the Time and Seconds families
// expect.
const TDateTime kMoment = Date(2024, 3, 5, 9, 7, 3);

// Values are chosen so that a wrong conversion shows. The negative numbers test the sign,
// 0x12345678 has four different bytes and so reveals a wrong byte order, and -5'000'000'000'000
// does not fit in 32 bits. String is written as "k" and read as "K" to cover key lookup without
// case. Literals such as "\xC8" "esk" are split because a hex escape would otherwise swallow the
// following e as another digit.
const Family kFamilies[] = {
    {"String", TValueKind::Text, [](TConfig& c) { c.WriteString("k", "\xC8" "esk\xFD text"); },
     [](TConfig& c) { EXPECT_EQ(c.ReadString("K", ""), "\xC8" "esk\xFD text"); }},
    {"StringAlt", TValueKind::ExpandText, [](TConfig& c) { c.WriteStringAlt("k", "%TEMP%\\kvela"); },
     [](TConfig& c) { EXPECT_EQ(c.ReadStringAlt("k", ""), "%TEMP%\\kvela"); }},
    {"Multiline", TValueKind::MultiText, [](TConfig& c) { c.WriteMultiline("k", "prvn\xED\r\n\r\nt\xF8" "et\xED"); },
     [](TConfig& c) { EXPECT_EQ(c.ReadMultiline("k", ""), "prvn\xED\r\n\r\nt\xF8" "et\xED"); }},
    {"Integer", TValueKind::Text, [](TConfig& c) { c.WriteInteger("k", -7); },
     [](TConfig& c) { EXPECT_EQ(c.ReadInteger("k", 0), -7); }},
    {"IntegerAlt", TValueKind::Number32, [](TConfig& c) { c.WriteIntegerAlt("k", -2); },
     [](TConfig& c) { EXPECT_EQ(c.ReadIntegerAlt("k", 0), -2); }},
    {"IntegerAlt2", TValueKind::Number32BigEndian, [](TConfig& c) { c.WriteIntegerAlt2("k", 0x12345678); },
     [](TConfig& c) { EXPECT_EQ(c.ReadIntegerAlt2("k", 0), 0x12345678); }},
    {"Int64", TValueKind::Number64, [](TConfig& c) { c.WriteInt64("k", -5'000'000'000'000LL); },
     [](TConfig& c) { EXPECT_EQ(c.ReadInt64("k", 0), -5'000'000'000'000LL); }},
    {"Float", TValueKind::Text, [](TConfig& c) { c.WriteFloat("k", 2.5); },
     [](TConfig& c) { EXPECT_EQ(c.ReadFloat("k", 0), 2.5); }},
    {"Bool", TValueKind::Text,
     [](TConfig& c) {
       // The text already stored decides the wording: after "Ano", writing false gives "Ne"
       // instead of some other spelling of false.
       c.WriteString("k", "Ano");
       c.WriteBool("k", false);  // keeps the stored style
     },
     [](TConfig& c) {
       EXPECT_EQ(c.ReadString("k", ""), "Ne");
       // The default is true, so a false result can only come from the stored value.
       EXPECT_FALSE(c.ReadBool("k", true));
       EXPECT_FALSE(c.ReadBoolAlt("k", true));
     }},
    {"BoolAlt", TValueKind::Text, [](TConfig& c) { c.WriteBoolAlt("k", true); },
     [](TConfig& c) { EXPECT_TRUE(c.ReadBoolAlt("k", false)); }},
    {"Binary", TValueKind::Binary,
     [](TConfig& c) {
       // Position 1 skips the leading 9, so four bytes are stored: 0, 1, 0xFE and 0xFF. The zero
       // shows that binary data does not end at a null byte.
       TByteStream stream{{9, 0, 1, 0xFE, 0xFF}, 1};  // from the position on
       c.WriteBinary("k", stream);
     },
     [](TConfig& c) {
       TByteStream stream{{7, 8, 9}, 1};  // the data goes in before the tail
       // The result counts from the position to the end of the stream, not just what was read:
       // four inserted bytes plus the tail 8, 9 make 6. The position stays at 1, in front of the
       // inserted data.
       EXPECT_EQ(c.ReadBinary("k", stream), 6u);
       EXPECT_EQ(stream.Bytes, (std::vector<unsigned char>{7, 0, 1, 0xFE, 0xFF, 8, 9}));
       EXPECT_EQ(stream.Position, 1u);
     }},
    {"Buffer", TValueKind::Binary,
     [](TConfig& c) {
       const unsigned char bytes[] = {1, 2, 3, 4};
       c.WriteBuffer("k", bytes, sizeof bytes);
     },
     [](TConfig& c) {
       unsigned char buffer[3] = {0xAA, 0xAA, 0xAA};
       // Asking for two of the four stored bytes succeeds and fills just those two; the third
       // element keeps its 0xAA marker, which proves nothing was written past the requested size.
       EXPECT_TRUE(c.ReadBuffer("k", buffer, 2));
       EXPECT_EQ(buffer[0], 1);
       EXPECT_EQ(buffer[1], 2);
       EXPECT_EQ(buffer[2], 0xAA);
     }},
    {"Date", TValueKind::Text, [](TConfig& c) { c.WriteDate("k", kDay); },
     [](TConfig& c) { EXPECT_EQ(c.ReadDate("k", 0), kDay); }},
    {"Time", TValueKind::Text, [](TConfig& c) { c.WriteTime("k", kMoment); },
     [](TConfig& c) { EXPECT_EQ(c.ReadSeconds("k"), 32823); }},
    {"DayNumber", TValueKind::Text, [](TConfig& c) { c.WriteDayNumber("k", 366); },
     [](TConfig& c) { EXPECT_EQ(c.ReadDayNumber("k"), 366); }},
    {"Seconds", TValueKind::Text, [](TConfig& c) { c.WriteSeconds("k", 32823); },
     [](TConfig& c) { EXPECT_EQ(c.ReadSeconds("k"), 32823); }},
    {"DateTimeText", TValueKind::Text, [](TConfig& c) { c.WriteDateTimeText("k", kMoment); },
     [](TConfig& c) { EXPECT_NEAR(c.ReadDateTimeText("k", 0), kMoment, 1e-6); }},
    {"DateTime", TValueKind::Text, [](TConfig& c) { c.WriteDateTime("k", kMoment); },
     [](TConfig& c) { EXPECT_NEAR(c.ReadDateTime("k", 0), kMoment, 1e-6); }},
    {"HostPort", TValueKind::Text, [](TConfig& c) { c.WriteHostPort("k", "server", 8080); },
     [](TConfig& c) {
       int port = 0;
       std::string host;
       // The default has the same host:port form but other values, so falling back to it would
       // fail both expectations.
       c.ReadHostPort("k", "x:80", port, host);
       EXPECT_EQ(host, "server");
       EXPECT_EQ(port, 8080);
     }},
    {"Encrypted", TValueKind::Text, [](TConfig& c) { c.WriteEncrypted("k", "heslo"); },
     [](TConfig& c) {
       // The raw text must differ from the plain one, or a cipher that was never applied would go
       // unnoticed.
       EXPECT_NE(c.ReadString("k", ""), "heslo");
       EXPECT_EQ(c.ReadEncrypted("k"), "heslo");
     }},
    {"Protected", TValueKind::Text, [](TConfig& c) { c.WriteString("k", "heslo"); },
     [](TConfig& c) {
       EXPECT_EQ(c.ReadProtected("k"), "heslo");  // a plain value goes back protected at once
       // The preceding read changed the stored text, so this check depends on that order. After
       // the reopen the value already carries the prefix, and the same three checks hold.
       EXPECT_TRUE(c.ReadString("k", "").starts_with("$@!"));
       EXPECT_EQ(c.ReadProtected("k"), "heslo");
     }},
};

TEST_P(ConfigBackends, EveryValueFamilyReadsBackWhatItWrote) {
  for (const Family& family : kFamilies) {
    SCOPED_TRACE(family.Name);
    // A fresh backend for each family keeps them apart, since all of them use the same section and
    // key.
    Backend backend(GetParam());
    backend.Config().SelectSection("s");
    family.Write(backend.Config());
    // Checked before family.Check, because a read such as ReadProtected may itself write and would
    // hide a write that failed to mark the configuration.
    EXPECT_TRUE(backend.Config().IsModified());
    family.Check(backend.Config());
    backend.Reopen();
    backend.Config().SelectSection("s");
    family.Check(backend.Config());
    if (backend.IsRegistry()) {
      const TConfigValue* stored = backend.Tree().Find("s", "k");
      // Has to be the fatal form, as the next line dereferences the pointer.
      ASSERT_NE(stored, nullptr);
      EXPECT_EQ(stored->Kind, family.Kind);
    }
  }
}

TEST_P(ConfigBackends, SectionsAndTheWholeContent) {
  Backend backend(GetParam());
  TConfig& config = backend.Config();
  // Covers an empty value (y), a value of one blank (z) and a comment attached to a key, all of
  // which the removals below rely on.
  config.LoadFromLines({"; hlava", "[a]", "x=1", "; nad y", "y=", "[b]", "z= ", "[c]", "w=3"});
  config.SelectSection("b");
  config.WriteIntegerAlt("n", 0);  // a number is a value, not an empty one
  backend.Reopen();
  // The earlier reference died with the old TConfig in Reopen, so a new one is needed.
  TConfig& again = backend.Config();

  Lines lines;
  again.ReadSections(lines);
  EXPECT_EQ(lines, (Lines{"a", "b", "c"}));
  again.ReadSection("A", lines);
  EXPECT_EQ(lines, (Lines{"x", "y"}));
  again.ReadSectionKeys("a", lines);
  EXPECT_EQ(lines, (Lines{"x", "y"}));
  again.ReadSectionValues("a", lines);
  EXPECT_EQ(lines, (Lines{"x=1", "y="}));
  EXPECT_TRUE(again.SectionExists("a"));
  EXPECT_FALSE(again.SectionExists("missing"));
  EXPECT_TRUE(again.KeyExists("a", "Y"));
  EXPECT_TRUE(again.ValueExists("a", "x"));
  EXPECT_FALSE(again.ValueExists("a", "none"));

  // The calls that name a section explicitly work on a and b while c stays selected, which the
  // GetSection check below confirms.
  again.SelectSection("c");
  // The comment above y goes with the key: "; nad y" is absent from the saved lines at the end.
  EXPECT_TRUE(again.DeleteKeyIfEmpty("a", "y"));
  EXPECT_FALSE(again.DeleteKeyIfEmpty("a", "x"));
  EXPECT_FALSE(again.DeleteKeyIfEmpty("b", "n"));
  EXPECT_FALSE(again.EraseSectionIfEmpty("b"));  // n=0
  again.DeleteKey("b", "n");
  EXPECT_TRUE(again.EraseSectionIfEmpty("b"));  // only z with a blank value
  EXPECT_EQ(again.GetSection(), "c");
  again.ReadCurrentSectionValues(lines);
  EXPECT_EQ(lines, (Lines{"w=3"}));
  EXPECT_TRUE(again.DeleteCurrentKeyIfEmpty("none") == false);
  // Replaces the whole section, so w=3 is gone. Deleting v then removes the last key, and a
  // section left with no keys no longer exists.
  again.WriteCurrentSectionLines({"v=4"});
  again.WriteSectionLines("d", {"; nad u", "u=5"});
  again.DeleteCurrentKey("v");
  EXPECT_FALSE(again.SectionExists("c"));
  again.WriteSectionLines("c", {"v=4"});
  again.ClearSection("c");
  EXPECT_FALSE(again.SectionExists("c"));
  // Erasing a section that is already gone must be harmless.
  again.EraseSection("c");
  backend.Reopen();

  // The two backends lay out blank lines each its own way; the content and comments are the same.
  Lines saved;
  backend.Config().SaveToLines(saved);
  std::erase(saved, std::string());
  // Section b went once its remaining value was blank, c was cleared, and d was added with its
  // comment kept above its key.
  EXPECT_EQ(saved, (Lines{"; hlava", "[a]", "x=1", "[d]", "; nad u", "u=5"}));
  backend.Config().Clear();
  // Saves the emptied configuration, so the empty listing below comes from the backend and not
  // from memory.
  backend.Reopen();
  backend.Config().ReadSections(lines);
  EXPECT_TRUE(lines.empty());
}

// The registry keeps each kind apart: a value of another kind reads as absent.
TEST(ConfigRegistryBackend, AValueOfAnotherKindReadsAsTheDefault) {
  Backend backend(true);
  TConfig& config = backend.Config();
  config.SelectSection("s");
  config.WriteIntegerAlt("dword", 5);
  config.WriteString("text", "5");
  // ReadInteger looks for text, so even a 32-bit number with a fitting value is not converted. The
  // default -1 differs from the stored 5, which makes the fallback visible.
  EXPECT_EQ(config.ReadInteger("dword", -1), -1);
  EXPECT_EQ(config.ReadIntegerAlt2("dword", -1), -1);
  EXPECT_EQ(config.ReadInt64("dword", -1), -1);
  EXPECT_EQ(config.ReadIntegerAlt("text", -1), -1);
  EXPECT_EQ(config.ReadStringAlt("text", "none"), "none");
  // Listings give every kind as its INI text.
  Lines lines;
  config.ReadSectionValues("s", lines);
  EXPECT_EQ(lines, (Lines{"dword=5", "text=5"}));
}

// Every operation of TConfig, whether it writes.
struct Call {
  const char* Name;
  // True means the call is refused when read-only and marks the configuration modified otherwise.
  bool Writes;
  std::function<void(TConfig&)> Run;
};
// EraseSection, DeleteKey, DeleteCurrentKey and Clear count as writes even on an empty tree,
// whereas the conditional removals and ClearSection do not when they find nothing. A new TConfig
// operation needs an entry here to be covered.
const Call kCalls[] = {
    {"ReadString", false, [](TConfig& c) { (void)c.ReadString("k", ""); }},
    {"WriteString", true, [](TConfig& c) { c.WriteString("k", "v"); }},
    {"ReadStringAlt", false, [](TConfig& c) { (void)c.ReadStringAlt("k", ""); }},
    {"WriteStringAlt", true, [](TConfig& c) { c.WriteStringAlt("k", "v"); }},
    {"ReadMultiline", false, [](TConfig& c) { (void)c.ReadMultiline("k", ""); }},
    {"WriteMultiline", true, [](TConfig& c) { c.WriteMultiline("k", "v"); }},
    {"ReadInteger", false, [](TConfig& c) { (void)c.ReadInteger("k", 0); }},
    {"WriteInteger", true, [](TConfig& c) { c.WriteInteger("k", 1); }},
    {"ReadIntegerAlt", false, [](TConfig& c) { (void)c.ReadIntegerAlt("k", 0); }},
    {"WriteIntegerAlt", true, [](TConfig& c) { c.WriteIntegerAlt("k", 1); }},
    {"ReadIntegerAlt2", false, [](TConfig& c) { (void)c.ReadIntegerAlt2("k", 0); }},
    {"WriteIntegerAlt2", true, [](TConfig& c) { c.WriteIntegerAlt2("k", 1); }},
    {"ReadInt64", false, [](TConfig& c) { (void)c.ReadInt64("k", 0); }},
    {"WriteInt64", true, [](TConfig& c) { c.WriteInt64("k", 1); }},
    {"ReadFloat", false, [](TConfig& c) { (void)c.ReadFloat("k", 0); }},
    {"WriteFloat", true, [](TConfig& c) { c.WriteFloat("k", 1); }},
    {"ReadBool", false, [](TConfig& c) { (void)c.ReadBool("k", false); }},
    {"ReadBoolAlt", false, [](TConfig& c) { (void)c.ReadBoolAlt("k", false); }},
    {"WriteBool", true, [](TConfig& c) { c.WriteBool("k", true); }},
    {"WriteBoolAlt", true, [](TConfig& c) { c.WriteBoolAlt("k", true); }},
    {"ReadBinary", false, [](TConfig& c) { TByteStream s; (void)c.ReadBinary("k", s); }},
    {"WriteBinary", true, [](TConfig& c) { c.WriteBinary("k", TByteStream{{1}, 0}); }},
    {"ReadDate", false, [](TConfig& c) { (void)c.ReadDate("k", 0); }},
    {"WriteDate", true, [](TConfig& c) { c.WriteDate("k", 1); }},
    {"WriteTime", true, [](TConfig& c) { c.WriteTime("k", 0.5); }},
    {"ReadDayNumber", false, [](TConfig& c) { (void)c.ReadDayNumber("k"); }},
    {"WriteDayNumber", true, [](TConfig& c) { c.WriteDayNumber("k", 1); }},
    {"ReadSeconds", false, [](TConfig& c) { (void)c.ReadSeconds("k"); }},
    {"WriteSeconds", true, [](TConfig& c) { c.WriteSeconds("k", 1); }},
    {"ReadDateTimeText", false, [](TConfig& c) { (void)c.ReadDateTimeText("k", 0); }},
    {"ReadDateTime", false, [](TConfig& c) { (void)c.ReadDateTime("k", 0); }},
    {"WriteDateTimeText", true, [](TConfig& c) { c.WriteDateTimeText("k", 1); }},
    {"WriteDateTime", true, [](TConfig& c) { c.WriteDateTime("k", 1); }},
    {"ReadBuffer", false, [](TConfig& c) { char b[2]; (void)c.ReadBuffer("k", b, 2); }},
    {"WriteBuffer", true, [](TConfig& c) { c.WriteBuffer("k", "ab", 2); }},
    {"ReadHostPort", false, [](TConfig& c) { int p; std::string h; c.ReadHostPort("k", "", p, h); }},
    {"WriteHostPort", true, [](TConfig& c) { c.WriteHostPort("k", "h", 1); }},
    {"ReadEncrypted", false, [](TConfig& c) { (void)c.ReadEncrypted("k"); }},
    {"WriteEncrypted", true, [](TConfig& c) { c.WriteEncrypted("k", "v"); }},
    {"ReadProtected", false, [](TConfig& c) { (void)c.ReadProtected("k"); }},
    {"WriteProtected", true, [](TConfig& c) { c.WriteProtected("k", "v"); }},
    {"ReadSections", false, [](TConfig& c) { Lines l; c.ReadSections(l); }},
    {"ReadSection", false, [](TConfig& c) { Lines l; c.ReadSection("s", l); }},
    {"ReadSectionValues", false, [](TConfig& c) { Lines l; c.ReadSectionValues("s", l); }},
    {"ReadSectionKeys", false, [](TConfig& c) { Lines l; c.ReadSectionKeys("s", l); }},
    {"ReadCurrentSectionValues", false, [](TConfig& c) { Lines l; c.ReadCurrentSectionValues(l); }},
    {"EraseSection", true, [](TConfig& c) { c.EraseSection("s"); }},
    {"DeleteKey", true, [](TConfig& c) { c.DeleteKey("s", "k"); }},
    {"DeleteCurrentKey", true, [](TConfig& c) { c.DeleteCurrentKey("k"); }},
    {"SectionExists", false, [](TConfig& c) { (void)c.SectionExists("s"); }},
    {"ValueExists", false, [](TConfig& c) { (void)c.ValueExists("s", "k"); }},
    {"KeyExists", false, [](TConfig& c) { (void)c.KeyExists("s", "k"); }},
    // The conditional removals find nothing to remove in an empty key: they only read.
    {"EraseCurrentSectionIfEmpty", false, [](TConfig& c) { (void)c.EraseCurrentSectionIfEmpty(); }},
    {"EraseSectionIfEmpty", false, [](TConfig& c) { (void)c.EraseSectionIfEmpty("s"); }},
    {"DeleteKeyIfEmpty", false, [](TConfig& c) { (void)c.DeleteKeyIfEmpty("s", "k"); }},
    {"DeleteCurrentKeyIfEmpty", false, [](TConfig& c) { (void)c.DeleteCurrentKeyIfEmpty("k"); }},
    {"ClearSection", false, [](TConfig& c) { c.ClearSection("s"); }},
    {"WriteSectionLines", true, [](TConfig& c) { c.WriteSectionLines("s", {"k=v"}); }},
    {"WriteCurrentSectionLines", true, [](TConfig& c) { c.WriteCurrentSectionLines({"k=v"}); }},
    {"UpdateFile", false, [](TConfig& c) { c.UpdateFile(); }},
    {"Clear", true, [](TConfig& c) { c.Clear(); }},
    {"SaveToLines", false, [](TConfig& c) { Lines l; c.SaveToLines(l); }},
    {"LoadFromLines", true, [](TConfig& c) { c.LoadFromLines({"[s]", "k=v"}); }},
};

// Every operation of TConfig on a configuration whose only backend is the registry: none reaches
// for the INI backend. Reads and writes answer; read-only refuses the writes; closed refuses all.
TEST(ConfigRegistryBackend, NoOperationNeedsTheIniBackend) {
  for (const Call& call : kCalls) {
    SCOPED_TRACE(call.Name);
    for (const bool readOnly : {false, true}) {
      // A new tree for each combination keeps an earlier write from changing what a later call
      // finds. These objects are declared ahead of config so that they outlive it.
      MemoryRegistryTree tree;
      FakeValueCipher cipher;
      MemoryFileStore files;
      TConfig config(files);
      config.UseValueCipher(cipher);
      config.OpenRegistry(std::make_unique<SharedRegistryTree>(tree));
      config.SetReadOnly(readOnly);
      config.SelectSection("s");
      if (readOnly && call.Writes) {
        EXPECT_THROW(call.Run(config), EReadOnlyWriting);
      } else {
        EXPECT_NO_THROW(call.Run(config));
      }
      // A refused write must leave the configuration unmodified, just like a read.
      EXPECT_EQ(config.IsModified(), call.Writes && !readOnly);
      config.Close();
      // Once closed, reads and UpdateFile throw as well, and writes give this error instead of the
      // read-only one.
      EXPECT_THROW(call.Run(config), EInvalidSection);
    }
  }
}

}  // namespace
