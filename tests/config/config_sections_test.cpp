// TConfig's operations on sections, keys and the whole content, and its hooks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "support/memory_file_store.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kPath = "C:\\Kvela\\sections.ini";

// Gives a test its own store and configuration. A test starts with Open, changes the configuration
// in memory and compares the outcome with Written.
class ConfigSectionsTest : public ::testing::Test {
protected:
  // Must stay ahead of config, which is constructed from it.
  MemoryFileStore files;
  TConfig config{files};

  // The text has to be in the store before opening; a path that is not there opens as an empty
  // configuration.
  void Open(const std::string& text) {
    files.Files[kPath] = text;
    config.OpenIniFile(kPath);
  }
  // Saves first, so calling it changes the store. The expected texts therefore show the saved
  // layout, with a blank line ahead of a section.
  std::string Written() {
    config.UpdateFile();
    return files.Bytes(kPath);
  }
};

TEST_F(ConfigSectionsTest, Listings) {
  Open("[a]\r\nk=1\r\nbare\r\n=v\r\n[b]\r\n[A]\r\nK=2\r\n");
  // "a" and "A" both occur as headers, which makes section names compare exactly; the separate
  // results for the two below depend on it.
  ASSERT_TRUE(config.IniFile()->CaseSensitive());
  Lines names;
  config.ReadSections(names);
  EXPECT_EQ(names, (Lines{"a", "b", "A"}));
  config.ReadSection("a", names);
  EXPECT_EQ(names, (Lines{"k", "", ""}));  // an entry without "=" gives an empty name
  config.ReadSectionKeys("A", names);
  EXPECT_EQ(names, (Lines{"K"}));
  config.ReadSectionValues("a", names);
  EXPECT_EQ(names, (Lines{"k=1", "bare", "=v"}));
  // The list still holds three lines from the call before, so an empty result shows that it is
  // replaced, not appended to.
  config.ReadSection("missing", names);
  EXPECT_TRUE(names.empty());
  config.SelectSection("a");
  config.ReadCurrentSectionValues(names);
  EXPECT_EQ(names, (Lines{"k=1", "bare", "=v"}));

  EXPECT_TRUE(config.SectionExists("a"));
  EXPECT_FALSE(config.SectionExists("b"));  // a header without entries
  EXPECT_FALSE(config.SectionExists("B"));
  EXPECT_TRUE(config.KeyExists("a", "K"));  // key names always compare without case
  EXPECT_FALSE(config.KeyExists("a", "j"));
  EXPECT_TRUE(config.ValueExists("A", "k"));
  EXPECT_FALSE(config.ValueExists("b", "k"));
}

TEST_F(ConfigSectionsTest, EraseAndDelete) {
  Open("[a]\r\nk=1\r\n[b]\r\nk=1\r\nj=2\r\nk=3\r\n[a]\r\nm=1\r\n");
  // No section has an empty name, yet the call marks the configuration modified; nothing else has
  // run before the check.
  config.EraseSection("");
  EXPECT_TRUE(config.IsModified());
  // Both headers are spelled "a", so names compare without case here and "A" finds the second one,
  // holding m=1. The first, with k=1, stays.
  config.EraseSection("A");  // the last section of the name
  config.DeleteKey("b", "K");  // the last entry of the name
  config.SelectSection("b");
  config.DeleteCurrentKey("j");
  config.DeleteKey("missing", "k");
  // In [b], k=3 went as the last "k" and j=2 as the current key, which leaves k=1. The deletion in
  // a missing section did nothing.
  EXPECT_EQ(Written(), "\r\n[a]\r\nk=1\r\n\r\n[b]\r\nk=1\r\n");
}

TEST_F(ConfigSectionsTest, ConditionalRemoval) {
  Open("; about empty\r\n[empty]\r\nx=\r\ny=  \r\nbare\r\n[full]\r\nx=\r\ny=1\r\n[keys]\r\nblank= \r\nset=1\r\n");
  // Selected so that the check further down can show that calls naming other sections leave the
  // selection alone.
  config.SelectSection("keys");
  // "x=", a value of spaces and a bare entry without "=" all count as empty. The section goes
  // together with the comment above it, and the brackets in the argument are stripped.
  EXPECT_TRUE(config.EraseSectionIfEmpty("[empty]"));
  EXPECT_FALSE(config.EraseSectionIfEmpty("full"));
  EXPECT_FALSE(config.EraseSectionIfEmpty("missing"));
  EXPECT_TRUE(config.DeleteKeyIfEmpty("keys", "BLANK"));
  // The key was deleted by the line before, so there is nothing left to delete and the answer is
  // false.
  EXPECT_FALSE(config.DeleteKeyIfEmpty("keys", "blank"));
  EXPECT_FALSE(config.DeleteKeyIfEmpty("keys", "set"));
  EXPECT_FALSE(config.DeleteCurrentKeyIfEmpty("missing"));
  EXPECT_EQ(config.GetSection(), "keys");
  config.WriteString("gone", "");
  EXPECT_TRUE(config.DeleteCurrentKeyIfEmpty("gone"));
  config.SelectSection("full");
  // y=1 was the one value that kept [full] alive; once it is emptied the section qualifies.
  config.WriteString("y", "");
  EXPECT_TRUE(config.EraseCurrentSectionIfEmpty());
  // Erasing the current section does not clear the selection, so a later write would go to the
  // same name.
  EXPECT_EQ(config.GetSection(), "full");
  EXPECT_EQ(Written(), "\r\n[keys]\r\nset=1\r\n");
}

TEST_F(ConfigSectionsTest, DeleteKeyIfEmptyFollowsTheCaseModeOfTheFile) {
  // Two spellings of "a" make the file case-sensitive: the look-up, the value and the deletion all
  // take names exactly, and the answer is true only when something was deleted.
  Open("[a]\r\nk=full\r\ne=\r\n[A]\r\nx=1\r\nK=\r\n");
  ASSERT_TRUE(config.IniFile()->CaseSensitive());
  struct Step {
    const char* section;
    const char* key;
    bool deleted;
  };
  const Step steps[] = {
      {"a", "K", false},  // [a] holds "k", with a value; only [A] holds an empty "K"
      {"a", "E", false},  // "e" is empty, "E" is not there
      {"A", "k", false},
      {"A", "K", true},
      {"A", "K", false},  // gone already
      {"a", "e", true},
  };
  // The steps share one configuration, so their order counts: the fourth deletes "K" from [A], and
  // the fifth, otherwise identical, finds it gone.
  for (const Step& step : steps)
    EXPECT_EQ(config.DeleteKeyIfEmpty(step.section, step.key), step.deleted) << step.section << "/" << step.key;
  EXPECT_EQ(Written(), "\r\n[a]\r\nk=full\r\n\r\n[A]\r\nx=1\r\n");
}

TEST_F(ConfigSectionsTest, ConditionalRemovalRestoresTheSectionOnAnError) {
  Open("[empty]\r\nx=\r\n[keys]\r\nk=\r\n[]\r\nk=\r\n");
  config.SetReadOnly(true);
  // The file has no such section; selecting a name does not require it to exist. It differs from
  // the sections named below, so a selection that was not restored would show.
  config.SelectSection("other");
  EXPECT_THROW(config.EraseSectionIfEmpty("empty"), EReadOnlyWriting);
  EXPECT_EQ(config.GetSection(), "other");
  EXPECT_THROW(config.DeleteKeyIfEmpty("keys", "k"), EReadOnlyWriting);
  EXPECT_EQ(config.GetSection(), "other");
  EXPECT_THROW(config.ClearSection("keys"), EReadOnlyWriting);
  EXPECT_EQ(config.GetSection(), "other");
  config.SetReadOnly(false);
  // The section named "" exists in the file, but a key read in it fails the section check.
  EXPECT_THROW(config.DeleteKeyIfEmpty("[]", "k"), EInvalidSection);
  EXPECT_EQ(config.GetSection(), "other");
}

TEST_F(ConfigSectionsTest, ClearSectionKeepsTheHeaderAndItsComments) {
  Open("; about a\r\n[a]\r\n; about k\r\nk=1\r\n[b]\r\n[c]\r\nj=1\r\n");
  // The comment above the header stays, while the one above k goes with its key.
  config.ClearSection("a");
  config.ClearSection("b");  // no entries: nothing happens
  EXPECT_EQ(Written(), "\r\n\r\n; about a\r\n[a]\r\n\r\n[b]\r\n\r\n[c]\r\nj=1\r\n");
}

TEST_F(ConfigSectionsTest, WholeSectionsTakeTheirCommentLines) {
  Open("[a]\r\nk=1\r\n");
  // The lines become the whole section: "x = 1" is stored as "x=1", while comments, the blank line
  // and the closing comment after the last key keep their places.
  config.WriteSectionLines("b", {"; about b's x", "x = 1", ";x=0", "", "; end of b"});
  config.SelectSection("a");
  // The old k=1 is replaced with the rest of the section, not merged with the new lines.
  config.WriteCurrentSectionLines({"k=2", "; after k", "", "j=3"});
  EXPECT_EQ(Written(), "\r\n[a]\r\nk=2\r\n; after k\r\n\r\nj=3\r\n\r\n[b]\r\n; about b's x\r\nx=1\r\n;x=0\r\n\r\n; end of b\r\n");
  config.SelectSection("");
  // Even an empty list of lines needs a selected section.
  EXPECT_THROW(config.WriteCurrentSectionLines({}), EInvalidSection);
}

TEST_F(ConfigSectionsTest, ClearKeepsTheCommentsForSectionsThatComeBack) {
  Open("; about a\r\n[a]\r\n; about k\r\nk=1\r\n[b]\r\nj=1\r\n");
  config.Clear();
  EXPECT_TRUE(config.IsModified());
  Lines names;
  config.ReadSections(names);
  EXPECT_TRUE(names.empty());
  config.SelectSection("a");
  config.WriteString("k", "2");
  // Writing k in [a] brings back both comments, above the header and above the key. [b] was not
  // written again and leaves no trace.
  EXPECT_EQ(Written(), "\r\n\r\n; about a\r\n[a]\r\n; about k\r\nk=2\r\n");
}

TEST_F(ConfigSectionsTest, SaveAndLoadLines) {
  Open("; top\r\n\r\n[a]\r\n k = 1 \r\n");
  config.SetReadOnly(true);
  Lines saved;
  // Saving to lines only reads, so read-only mode allows it; LoadFromLines replaces the content
  // and is refused.
  config.SaveToLines(saved);  // the keeper's text without normalising first
  EXPECT_EQ(saved, (Lines{"; top", "", "", "[a]", "k=1"}));
  EXPECT_THROW(config.LoadFromLines({"[x]"}), EReadOnlyWriting);

  config.SetReadOnly(false);
  // The headers differ only in case, so loading switches the file to exact names and keeps two
  // sections instead of one.
  config.LoadFromLines({"[X]", "; about k", "k=1", "[x]", "K=2"});
  EXPECT_TRUE(config.IsModified());
  EXPECT_TRUE(config.IniFile()->CaseSensitive());
  // Loading replaces the content but not the path, so the next UpdateFile writes to the file that
  // was opened.
  EXPECT_EQ(config.IniFile()->FileName(), kPath);
  EXPECT_EQ(Written(), "\r\n[X]\r\n; about k\r\nk=1\r\n\r\n[x]\r\nK=2\r\n");

  TConfig fresh(files);
  fresh.OpenIniFile("C:\\Kvela\\missing.ini");
  fresh.SelectSection("s");
  fresh.WriteString("k", "v");
  saved.clear();
  fresh.SaveToLines(saved);
  EXPECT_EQ(saved, (Lines{"[s]", "k=v", ""}));  // no keeper yet: the plain lines
}

TEST_F(ConfigSectionsTest, GuardsOfTheFurtherOperations) {
  TConfig closed(files);
  closed.SelectSection("s");
  Lines lines;
  TByteStream stream;
  const std::function<void()> calls[] = {
      [&] { (void)closed.ReadInteger("k", 0); },    [&] { closed.WriteBool("k", true); },
      [&] { (void)closed.ReadDateTimeText("k", 0); }, [&] { (void)closed.ReadBinary("k", stream); },
      [&] { closed.ReadSections(lines); },          [&] { closed.EraseSection("s"); },
      [&] { (void)closed.SectionExists("s"); },     [&] { closed.Clear(); },
      [&] { closed.SaveToLines(lines); },           [&] { (void)closed.EraseSectionIfEmpty("s"); },
      [&] { closed.WriteSectionLines("s", {}); },   [&] { (void)closed.ReadSeconds("k"); },
  };
  // Reads, writes, listings and whole-content calls share the open check. ReadDateTimeText and
  // ReadSeconds answer 0 for bad texts, but here they have to raise.
  for (const auto& call : calls) EXPECT_THROW(call(), EInvalidSection);

  Open("[s]\r\nk=1\r\n");
  config.SetReadOnly(true);
  config.SelectSection("s");
  EXPECT_EQ(config.ReadInteger("k", 0), 1);
  const std::function<void()> writes[] = {
      [&] { config.WriteInteger("k", 2); },  [&] { config.WriteDate("k", 1); },
      [&] { config.WriteHostPort("k", "h", 1); }, [&] { config.DeleteKey("s", "k"); },
      [&] { config.WriteSectionLines("s", {}); },
  };
  for (const auto& call : writes) EXPECT_THROW(call(), EReadOnlyWriting);
  EXPECT_FALSE(config.IsModified());

  config.SelectSection("  ");
  // Written out instead of EXPECT_THROW because the message matters too; ADD_FAILURE catches the
  // case where nothing is thrown.
  try {
    (void)config.ReadFloat("speed", 0);
    ADD_FAILURE() << "no error";
  } catch (const EInvalidSection& e) {
    EXPECT_STREQ(e.what(), "No section specified; ident=speed");
  }
}

// A derived facade that keeps its sections under a prefix.
class TPrefixedConfig : public TConfig {
public:
  using TConfig::TConfig;
  // Gives the name used in the file for the name used by callers: "dirs" becomes "app.dirs".
  std::string MapSectionName(std::string_view name) const override { return "app." + std::string(name); }
  // The inverse of MapSectionName. A name without the four-character prefix passes unchanged, and
  // substr from position 0 is valid for shorter names as well.
  std::string UnmapSectionName(std::string_view name) const override {
    return name.substr(0, 4) == "app." ? std::string(name.substr(4)) : std::string(name);
  }
};

TEST(ConfigHooks, DerivedFacadeMapsSectionNames) {
  MemoryFileStore files;
  // The plain [dirs] is a decoy: reading "wrong" would mean that the mapping was bypassed.
  files.Files[kPath] = "[app.dirs]\r\nlocal=C:\\Kvela\r\n[dirs]\r\nlocal=wrong\r\n";
  TPrefixedConfig config(files);
  config.OpenIniFile(kPath);
  EXPECT_TRUE(config.IsReady());
  config.SelectSection(" [dirs] ");
  // Callers see their own name, without brackets, spaces or the "app." prefix.
  EXPECT_EQ(config.GetSection(), "dirs");
  EXPECT_EQ(config.ReadString("local", ""), "C:\\Kvela");
  config.SelectSection("other");
  EXPECT_FALSE(config.EraseSectionIfEmpty("dirs"));  // looks at [app.dirs], which holds a value
  EXPECT_EQ(config.GetSection(), "other");
}

}  // namespace
