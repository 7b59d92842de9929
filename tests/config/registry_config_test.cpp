#include "config/registry_config.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/ini_comment_layout.h"
#include "support/memory_file_store.h"
#include "support/memory_registry_tree.h"

namespace {

using Lines = std::vector<std::string>;

// A hand-edited file with comments in every place the registry keeps them.
const Lines kCommentedText = {
    "; Konfigurace klienta",
    "# druh\xE1 \xF8\xE1" "dka",
    "",
    "; nad sekc\xED dates",
    "[dates]",
    "check=2024-03-05",
    "",
    ";kvelaupdate=2020-01-01",
    "; koment\xE1\xF8 nad kl\xED\xE8" "em",
    "kvelaupdate=",
    "; na konci sekce dates",
    "",
    "; nad sekc\xED dirs",
    ";",
    "[dirs]",
    "; nad local",
    "local=C:\\Kvela",
    "network=\\\\server\\kvela",
    "; posledn\xED \xF8\xE1" "dky souboru",
    "",
};

std::unique_ptr<IRegistryTree> Shared(MemoryRegistryTree& tree) { return std::make_unique<SharedRegistryTree>(tree); }

Lines SavedLines(const TRegistryConfig& config) {
  Lines lines;
  config.SaveToLines(lines);
  return lines;
}

TEST(IniCommentLayout, BlocksLandWhereTheyBelongAndGiveTheTextBack) {
  const TIniLayout layout = LayOutIni(kCommentedText);
  EXPECT_EQ(layout.Header, (Lines{"; Konfigurace klienta", "# druh\xE1 \xF8\xE1" "dka", ""}));
  ASSERT_EQ(layout.Sections.size(), 2u);
  const TLaidOutSection& dates = layout.Sections[0];
  EXPECT_EQ(dates.Above, (Lines{"; nad sekc\xED dates"}));
  ASSERT_EQ(dates.Keys.size(), 2u);
  EXPECT_EQ(dates.Keys[1].Name, "kvelaupdate");
  EXPECT_EQ(dates.Keys[1].Above, (Lines{"", ";kvelaupdate=2020-01-01", "; koment\xE1\xF8 nad kl\xED\xE8" "em"}));
  // Split at the last blank line: above it the section's end, below it the next header's.
  EXPECT_EQ(dates.Trailing, (Lines{"; na konci sekce dates", ""}));
  EXPECT_EQ(layout.Sections[1].Above, (Lines{"; nad sekc\xED dirs", ";"}));
  EXPECT_EQ(layout.Sections[1].Trailing, (Lines{"; posledn\xED \xF8\xE1" "dky souboru", ""}));
  EXPECT_EQ(IniLayoutLines(layout), kCommentedText);
}

TEST(IniCommentLayout, EntriesAsTheIniStoreReadsThem) {
  const TIniLayout layout = LayOutIni({"orphan=1", "  [ s ]  ", " a = b = c ", "no value", "; c", "  x=  "});
  ASSERT_EQ(layout.Sections.size(), 1u);
  EXPECT_EQ(layout.Sections[0].Name, "s");
  ASSERT_EQ(layout.Sections[0].Keys.size(), 2u);
  EXPECT_EQ(layout.Sections[0].Keys[0].Value, "b = c");
  EXPECT_EQ(layout.Sections[0].Keys[1].Name, "x");
  EXPECT_EQ(layout.Sections[0].Keys[1].Value, "");
  EXPECT_EQ(layout.Sections[0].Keys[1].Above, (Lines{"; c"}));
}

TEST(IniCommentLayout, GlobalSectionLeavesItsCommentsToTheBlockBefore) {
  // The registry keeps the file's block under "_comment_$_global": a section of that name has none.
  const Lines text = {"; soubor", "", "; nad Global", "[Global]", "a=1"};
  const TIniLayout layout = LayOutIni(text);
  EXPECT_EQ(layout.Header, (Lines{"; soubor", "", "; nad Global"}));
  EXPECT_TRUE(layout.Sections[0].Above.empty());
  EXPECT_EQ(IniLayoutLines(layout), text);
}

TEST(RegistryConfig, TakesOverAnIniTextAndGivesTheSameTextBack) {
  MemoryRegistryTree tree;
  {
    TRegistryConfig config(Shared(tree));
    config.LoadFromLines(kCommentedText);
    EXPECT_EQ(SavedLines(config), kCommentedText);
    config.UpdateFile();
  }
  // The named comment values, as multi-line texts.
  const TConfigValue* file = tree.Find("", "_comment_$_global");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(*file, TConfigValue::OfLines({"; Konfigurace klienta", "# druh\xE1 \xF8\xE1" "dka", ""}));
  ASSERT_NE(tree.Find("", "_comment_$_dirs"), nullptr);
  EXPECT_EQ(tree.Find("", "_comment_$_dirs")->Lines, (Lines{"; nad sekc\xED dirs", ";"}));
  ASSERT_NE(tree.Find("dirs", "local_$_comment"), nullptr);
  EXPECT_EQ(tree.Find("dirs", "local_$_comment")->Lines, (Lines{"; nad local"}));
  EXPECT_EQ(tree.Find("dirs", "network_$_comment"), nullptr);  // no comment, no value
  ASSERT_NE(tree.Find("dates", "_$_comment"), nullptr);
  ASSERT_NE(tree.Find("dirs", "local"), nullptr);
  EXPECT_EQ(*tree.Find("dirs", "local"), TConfigValue::OfText("C:\\Kvela"));

  TRegistryConfig again(Shared(tree));
  EXPECT_EQ(SavedLines(again), kCommentedText);
  Lines names;
  again.ReadSection("dates", names);
  EXPECT_EQ(names, (Lines{"check", "kvelaupdate"}));  // comments are no entries
  Lines sections;
  again.ReadSections(sections);
  EXPECT_EQ(sections, (Lines{"dates", "dirs"}));
}

TEST(RegistryConfig, ValuesAreReadByKind) {
  MemoryRegistryTree tree;
  const std::vector<std::pair<std::string, TConfigValue>> values = {
      {"text", TConfigValue::OfText("\xC8" "esk\xFD text")},
      {"expand", TConfigValue::OfText("%TEMP%\\kvela", TValueKind::ExpandText)},
      {"multi", TConfigValue::OfLines({"prvn\xED", "", "t\xF8" "et\xED"})},
      {"dword", TConfigValue::OfNumber(-2, TValueKind::Number32)},
      {"bigendian", TConfigValue::OfNumber(0x12345678, TValueKind::Number32BigEndian)},
      {"qword", TConfigValue::OfNumber(-5'000'000'000'000LL, TValueKind::Number64)},
      {"binary", TConfigValue::OfText(std::string("\0\x01\xFE\xFF", 4), TValueKind::Binary)},
  };
  {
    TRegistryConfig config(Shared(tree));
    for (const auto& [name, value] : values) config.WriteValue("typy", name, value);
    config.UpdateFile();
  }
  TRegistryConfig config(Shared(tree));
  const TValueKind kinds[] = {TValueKind::Text,     TValueKind::ExpandText, TValueKind::MultiText,
                              TValueKind::Number32, TValueKind::Number32BigEndian, TValueKind::Number64,
                              TValueKind::Binary};
  for (const auto& [name, value] : values) {
    for (const TValueKind kind : kinds) {
      const std::optional<TConfigValue> read = config.ReadValue("TYPY", name, kind);
      if (kind == value.Kind) {
        EXPECT_EQ(read, value) << name;
      } else {
        EXPECT_FALSE(read) << name << " read as another kind";
      }
    }
  }
  EXPECT_EQ(config.ReadString("typy", "dword", "default"), "default");
  EXPECT_EQ(config.ReadString("typy", "Text", "default"), "\xC8" "esk\xFD text");
  Lines lines;
  config.ReadSectionValues("typy", lines);
  EXPECT_EQ(lines, (Lines{"text=\xC8" "esk\xFD text", "expand=%TEMP%\\kvela", "multi=prvn\xED_:<br>:__:<br>:_t\xF8" "et\xED",
                          "dword=-2", "bigendian=305419896", "qword=-5000000000000", "binary=0001FEFF"}));
}

TEST(RegistryConfig, UpdateWritesOnlyWhatChangedAndDeletesWhatWent) {
  MemoryRegistryTree tree;
  {
    TRegistryConfig config(Shared(tree));
    config.LoadFromLines({"; nad a", "[a]", "; nad x", "x=1", "y=2", "[b]", "z=3"});
    config.UpdateFile();
  }
  TRegistryConfig config(Shared(tree));
  tree.Writes = tree.Deletes = 0;
  config.UpdateFile();
  EXPECT_EQ(tree.Writes, 0);
  EXPECT_EQ(tree.Deletes, 0);

  config.WriteString("a", "y", "20");
  config.DeleteKey("a", "x");
  config.EraseSection("b");
  EXPECT_TRUE(tree.Find("a", "x"));  // nothing reaches the registry before UpdateFile
  config.UpdateFile();
  EXPECT_EQ(tree.Writes, 1);
  EXPECT_EQ(*tree.Find("a", "y"), TConfigValue::OfText("20"));
  EXPECT_FALSE(tree.Find("a", "x"));
  EXPECT_FALSE(tree.Find("a", "x_$_comment"));  // the key's comment went with it
  EXPECT_FALSE(tree.Values("b"));
  EXPECT_TRUE(tree.Find("", "_comment_$_a"));

  // A section erased and written again comes back with only the new values.
  config.EraseSection("a");
  config.WriteString("a", "n", "new");
  config.UpdateFile();
  ASSERT_TRUE(tree.Values("a"));
  EXPECT_EQ(tree.Values("a")->size(), 1u);
  EXPECT_FALSE(tree.Find("", "_comment_$_a"));
  EXPECT_EQ(SavedLines(TRegistryConfig(Shared(tree))), (Lines{"[a]", "n=new"}));
}

TEST(RegistryConfig, SectionsAndKeys) {
  MemoryRegistryTree tree;
  TRegistryConfig config(Shared(tree));
  config.LoadFromLines({"[empty]", "; jen koment\xE1\xF8", "[s]", "; k", "k=", "v=1"});
  EXPECT_FALSE(config.SectionExists("empty"));
  EXPECT_FALSE(config.SectionExists("missing"));
  EXPECT_TRUE(config.SectionExists("S"));
  EXPECT_TRUE(config.KeyExists("s", "K"));
  EXPECT_FALSE(config.KeyExists("s", "k_$_comment"));
  EXPECT_FALSE(config.KeyExists("s", "missing"));

  config.RewriteSection("s", {"; nov\xFD", "n = 1", "", "m=2", "; konec"});
  EXPECT_EQ(SavedLines(config), (Lines{"[empty]", "; jen koment\xE1\xF8", "[s]", "; nov\xFD", "n=1", "", "m=2", "; konec"}));

  config.EraseSection("");  // an empty name does nothing
  config.Clear();
  Lines sections;
  config.ReadSections(sections);
  EXPECT_TRUE(sections.empty());
  config.UpdateFile();
  EXPECT_TRUE(tree.Sections.empty());
}

TEST(RegistryConfig, ReadOnlyWritesNothing) {
  MemoryRegistryTree tree;
  TRegistryConfig config(Shared(tree));
  config.SetReadOnly(true);
  config.WriteString("s", "k", "v");
  config.UpdateFile();
  EXPECT_FALSE(tree.Exists);
  config.SetReadOnly(false);
  config.UpdateFile();
  EXPECT_TRUE(tree.Find("s", "k"));
}

TEST(RegistryConfig, TConfigSendsEveryOperationToTheOpenBackend) {
  MemoryFileStore files;
  MemoryRegistryTree tree;
  {
    TConfig config(files);
    config.OpenRegistry(Shared(tree));
    EXPECT_TRUE(config.IsOpen());
    ASSERT_NE(config.Registry(), nullptr);
    EXPECT_EQ(config.IniFile(), nullptr);
    // The key's own values need no section.
    EXPECT_EQ(config.ReadString("root", "none"), "none");
    config.WriteString("root", "v");
    config.SelectSection("[dirs]");
    config.WriteString("local", "C:\\Kvela");
    EXPECT_EQ(config.ReadString("LOCAL", ""), "C:\\Kvela");
    config.SetReadOnly(true);
    EXPECT_TRUE(config.IsReadOnly());
    EXPECT_THROW(config.WriteString("local", "x"), EReadOnlyWriting);
    config.SetReadOnly(false);
    EXPECT_FALSE(tree.Exists);
  }  // destroyed modified: saved
  EXPECT_EQ(*tree.Find("", "root"), TConfigValue::OfText("v"));
  EXPECT_EQ(*tree.Find("dirs", "local"), TConfigValue::OfText("C:\\Kvela"));

  TConfig config(files);
  config.OpenRegistry(Shared(tree));
  config.OpenIniFile("C:\\Kvela\\KvelaClient.ini");  // the INI backend replaces it
  EXPECT_EQ(config.Registry(), nullptr);
  EXPECT_THROW((void)config.ReadString("local", ""), EInvalidSection);  // INI needs a section
  config.SelectSection("dirs");
  EXPECT_EQ(config.ReadString("local", "ini"), "ini");
  config.OpenRegistry(Shared(tree));
  config.Close();
  EXPECT_FALSE(config.IsOpen());
  EXPECT_THROW((void)config.IsReadOnly(), EInvalidSection);
}

}  // namespace
