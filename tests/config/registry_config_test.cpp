/*
 * Checks the configuration kept in the registry, with a memory tree in the registry's place.
 * LayOutIni sorts the lines of an INI text into comments of the file, its sections and its keys,
 * and IniLayoutLines puts them back. TRegistryConfig takes such a text over and keeps the comments
 * as values beside the entries. Changes gather in memory until UpdateFile carries them to the
 * tree, so tests change a config, update it, then look into the tree or open a second config over
 * it. The last test goes through TConfig, which hands its calls to a registry or an INI backend.
 */
#include "config/registry_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commented_config_text.h"
#include "config/config.h"
#include "config/ini_comment_layout.h"
#include "support/memory_file_store.h"
#include "support/memory_registry_tree.h"

namespace {

using Lines = std::vector<std::string>;


// A config owns the tree it is given, so it gets a wrapper around the test's tree; the test can
// still look into that tree afterwards, or open another config on it, as long as the tree outlives
// them.
std::unique_ptr<IRegistryTree> Shared(MemoryRegistryTree& tree) { return std::make_unique<SharedRegistryTree>(tree); }

Lines SavedLines(const TRegistryConfig& config) {
  Lines lines;
  config.SaveToLines(lines);
  return lines;
}

TEST(IniCommentLayout, BlocksLandWhereTheyBelongAndGiveTheTextBack) {
  const TIniLayout layout = LayOutIni(kCommentedConfigText);
  // The blank line ends the file's own comments; what stands between it and the first header goes
  // to that section's Above.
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
  EXPECT_EQ(IniLayoutLines(layout), kCommentedConfigText);
}

TEST(IniCommentLayout, EntriesAsTheIniStoreReadsThem) {
  // Lines that are no entry (before the first header, or without "=") stay, as they stand, with the
  // comments of the next key.
  const TIniLayout layout = LayOutIni({"orphan=1", "  [ s ]  ", " a = b = c ", "no value", "; c", "  x=  "});
  EXPECT_EQ(layout.Header, (Lines{"orphan=1"}));
  ASSERT_EQ(layout.Sections.size(), 1u);
  EXPECT_EQ(layout.Sections[0].Name, "s");
  ASSERT_EQ(layout.Sections[0].Keys.size(), 2u);
  // Cut at the first "=" and trimmed: " a = b = c " gives the value "b = c", the second "=" being
  // part of it.
  EXPECT_EQ(layout.Sections[0].Keys[0].Value, "b = c");
  EXPECT_EQ(layout.Sections[0].Keys[1].Name, "x");
  EXPECT_EQ(layout.Sections[0].Keys[1].Value, "");
  EXPECT_EQ(layout.Sections[0].Keys[1].Above, (Lines{"no value", "; c"}));
}

TEST(IniCommentLayout, HeaderCommentsAndUnplacedLinesComeBack) {
  const Lines text = {"stray",       "; directly above dirs", "[dirs] ; paths", "local=C:\\Kvela", "no value",
                      "; end of dirs", "[ dates ]#filled in", "check=1",      "tail without value"};
  const TIniLayout layout = LayOutIni(text);
  EXPECT_EQ(layout.Header, (Lines{"stray"}));  // an unplaced line divides like a blank line
  ASSERT_EQ(layout.Sections.size(), 2u);
  EXPECT_EQ(layout.Sections[0].Above, (Lines{"; directly above dirs"}));
  EXPECT_EQ(layout.Sections[0].Name, "dirs");
  // The comment keeps what follows the "]" as it stands, blanks included; without them " ; paths"
  // would come back joined to the bracket.
  EXPECT_EQ(layout.Sections[0].HeaderComment, " ; paths");
  // "no value" is unplaced and so divides: it stays at the end of dirs, while "; end of dirs"
  // below it goes to the header of dates.
  EXPECT_EQ(layout.Sections[0].Trailing, (Lines{"no value"}));
  EXPECT_EQ(layout.Sections[1].Above, (Lines{"; end of dirs"}));
  EXPECT_EQ(layout.Sections[1].Name, "dates");
  EXPECT_EQ(layout.Sections[1].HeaderComment, "#filled in");
  Lines back = text;
  back[6] = "[dates]#filled in";  // the name is written trimmed
  EXPECT_EQ(IniLayoutLines(layout), back);
}

TEST(RegistryConfig, TakesOverAnIniTextAndGivesTheSameTextBack) {
  MemoryRegistryTree tree;
  {
    TRegistryConfig config(Shared(tree));
    config.LoadFromLines(kCommentedConfigText);
    EXPECT_EQ(SavedLines(config), kCommentedConfigText);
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
  EXPECT_EQ(SavedLines(again), kCommentedConfigText);
  Lines names;
  again.ReadSection("dates", names);
  EXPECT_EQ(names, (Lines{"check", "kvelaupdate"}));  // comments are no entries
  Lines sections;
  again.ReadSections(sections);
  EXPECT_EQ(sections, (Lines{"dates", "dirs"}));
}

TEST(RegistryConfig, GlobalSectionKeepsItsCommentsApartFromTheFiles) {
  // "_comment_$_global" holds the file's comments; a section named "global" (the name SelectSection
  // gives "global") and one named "global$" keep theirs under names of their own.
  const Lines text = {"; file",   "",    "; about Global", "[Global] ; what a facade selects", "a=1",
                      "; about global$", "[global$]", "b=2"};
  MemoryRegistryTree tree;
  {
    TRegistryConfig config(Shared(tree));
    config.LoadFromLines(text);
    EXPECT_EQ(SavedLines(config), text);
    config.UpdateFile();
  }
  ASSERT_NE(tree.Find("", "_comment_$_global"), nullptr);
  EXPECT_EQ(*tree.Find("", "_comment_$_global"), TConfigValue::OfLines({"; file", ""}));
  // The second pass reads what the first took over from its own output, so a section name that
  // came back with a storage mark left on it would show in the text.
  for (int pass = 0; pass < 2; ++pass) {
    TRegistryConfig again(Shared(tree));
    const Lines saved = SavedLines(again);
    EXPECT_EQ(saved, text) << "round trip " << pass;
    again.LoadFromLines(saved);
    again.UpdateFile();
  }

  MemoryFileStore files;
  TConfig config(files);
  config.OpenRegistry(Shared(tree));
  config.SelectSection("global");
  EXPECT_EQ(config.GetSection(), "Global");
  config.WriteString("a", "changed");
  // The section goes with its header and the comment above it; the file's own "; file" and blank
  // line have to stay, though their stored name ends in "global".
  config.EraseSection(config.GetSection());
  Lines saved;
  config.SaveToLines(saved);
  EXPECT_EQ(saved, (Lines{"; file", "", "; about global$", "[global$]", "b=2"}));
}

TEST(RegistryConfig, ValuesAreReadByKind) {
  MemoryRegistryTree tree;
  // The values try negative numbers, one beyond 32 bits, an empty line in the middle and a leading
  // zero byte; the binary text needs its length of 4, as a string built from the literal alone
  // would end at that zero.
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
      // Nothing is converted: even Text against ExpandText, or the two byte orders of a 32-bit
      // number, gives no value. "TYPY" finds "typy", as names match without regard to case.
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
  // Unlike ReadString, this gives the numbers and bytes as text too: 0x12345678 is 305419896, and
  // 00 01 FE FF becomes "0001FEFF". Lines are joined by "_:<br>:_", so the empty middle line
  // leaves two joiners side by side.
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
  // The counters are cleared after the config has read the tree, so they count the work of the
  // updates below and not of the set-up.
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
  // The erase must not be forgotten when the section is written again: y=20 goes and n alone is
  // left, hence the size of 1.
  EXPECT_EQ(tree.Values("a")->size(), 1u);
  EXPECT_FALSE(tree.Find("", "_comment_$_a"));
  EXPECT_EQ(SavedLines(TRegistryConfig(Shared(tree))), (Lines{"[a]", "n=new"}));
}

// The registry over a memory tree, refusing the calls named in Refused ("write a/k", "delete a/k",
// "create b", "erase b", "empty") until it is healed, as a key that another program holds.
class RefusingRegistryTree final : public IRegistryTree {
public:
  explicit RefusingRegistryTree(MemoryRegistryTree& tree) : tree_(tree) {}
  std::set<std::string> Refused;
  bool Healed = false;

  bool ListSections(std::vector<std::string>& names) override { return tree_.ListSections(names); }
  bool ReadValues(std::string_view s, std::vector<TRegistryEntry>& v) override { return tree_.ReadValues(s, v); }
  bool CreateSection(std::string_view s) override { return Allows("create " + std::string(s)) && tree_.CreateSection(s); }
  bool WriteValue(std::string_view s, std::string_view n, const TConfigValue& v) override {
    // Writing a value would create its section, so a refused "create c" stops the writes into c as
    // well. A refused call returns false before it reaches the tree, which stays as it was.
    return Allows("write " + Path(s, n)) && Allows("create " + std::string(s)) && tree_.WriteValue(s, n, v);
  }
  bool DeleteValue(std::string_view s, std::string_view n) override {
    return Allows("delete " + Path(s, n)) && tree_.DeleteValue(s, n);
  }
  bool DeleteSection(std::string_view s) override { return Allows("erase " + std::string(s)) && tree_.DeleteSection(s); }
  bool DeleteAll() override { return Allows("empty") && tree_.DeleteAll(); }

private:
  static std::string Path(std::string_view section, std::string_view name) {
    return std::string(section) + "/" + std::string(name);
  }
  bool Allows(const std::string& call) const { return Healed || Refused.count(call) == 0; }
  MemoryRegistryTree& tree_;
};

// Everything a tree holds, in an order that does not depend on the order of the calls.
std::map<std::string, std::map<std::string, TConfigValue>> Contents(const MemoryRegistryTree& tree) {
  std::map<std::string, std::map<std::string, TConfigValue>> contents;
  for (const TRegistryEntry& entry : tree.RootValues) contents["<root>"].emplace(entry.Name, entry.Value);
  for (const MemoryRegistryTree::Key& key : tree.Sections) {
    // The lookup makes an entry even for a section without values, so a key left behind empty
    // shows as a difference. The brackets keep a section called "<root>" apart from the root's
    // values.
    auto& values = contents["[" + key.Name + "]"];
    for (const TRegistryEntry& entry : key.Values) values.emplace(entry.Name, entry.Value);
  }
  return contents;
}

struct RefusedCase {
  const char* name;
  Lines start;
  std::function<void(TRegistryConfig&)> change;
  std::set<std::string> refused;
  bool differsUntilHealed;
};
const RefusedCase kRefusedCases[] = {
    {"a value write", {"[a]", "k=1"},
     [](TRegistryConfig& c) {
       c.WriteString("a", "k", "2");
       c.WriteString("a", "j", "3");
     },
     {"write a/k"}, true},
    {"a value deletion", {"[a]", "k=1", "j=2"}, [](TRegistryConfig& c) { c.DeleteKey("a", "k"); }, {"delete a/k"}, true},
    {"a value deleted and written again: only the write counts", {"[a]", "k=1"},
     [](TRegistryConfig& c) {
       // The later write overrides the deletion, so the update does not depend on "delete a/k" and
       // the refusal has no effect.
       c.DeleteKey("a", "k");
       c.WriteString("a", "k", "5");
     },
     {"delete a/k"}, false},
    {"an erased section", {"[a]", "k=1", "[b]", "x=1"}, [](TRegistryConfig& c) { c.EraseSection("b"); }, {"erase b"},
     true},
    {"an erased section written anew waits for its old key to go", {"[b]", "x=1", "y=2"},
     [](TRegistryConfig& c) {
       // With "erase b" refused, the old x and y would mix with the new z; the expected end is a
       // section holding z alone.
       c.EraseSection("b");
       c.WriteString("b", "z", "3");
     },
     {"erase b"}, true},
    {"a new section whose key cannot be created", {"[a]", "k=1"}, [](TRegistryConfig& c) { c.WriteString("c", "k", "1"); },
     {"create c"}, true},
    {"a take-over whose emptying of the key was refused", {"[old]", "o=1"},
     [](TRegistryConfig& c) { c.LoadFromLines({"; new", "[n]", "v=1"}); }, {"empty"}, true},
};

TEST(RegistryConfig, WhatTheRegistryRefusedIsWrittenAtTheNextUpdate) {
  for (const RefusedCase& c : kRefusedCases) {
    // The healthy tree takes the change unhindered and gives the expected contents; the refusing
    // one starts from the same text and has to arrive at the same contents once the refusals end.
    MemoryRegistryTree healthy;
    MemoryRegistryTree refusing;
    for (MemoryRegistryTree* tree : {&healthy, &refusing}) {
      TRegistryConfig seed(Shared(*tree));
      seed.LoadFromLines(c.start);
      seed.UpdateFile();
    }
    {
      TRegistryConfig config(Shared(healthy));
      c.change(config);
      config.UpdateFile();
    }
    auto tree = std::make_unique<RefusingRegistryTree>(refusing);
    // The config takes over the tree, so a reference is kept for lifting the refusals later; it
    // holds as long as the config lives.
    RefusingRegistryTree& refusals = *tree;
    refusals.Refused = c.refused;
    TRegistryConfig config(std::move(tree));
    c.change(config);
    config.UpdateFile();
    EXPECT_EQ(Contents(refusing) != Contents(healthy), c.differsUntilHealed) << c.name;
    config.UpdateFile();  // still refused: nothing is lost by trying again
    refusals.Healed = true;
    config.UpdateFile();
    EXPECT_EQ(Contents(refusing), Contents(healthy)) << c.name;
    config.UpdateFile();  // nothing left over that would undo it
    EXPECT_EQ(Contents(refusing), Contents(healthy)) << c.name;
  }
}

TEST(RegistryConfig, SectionsAndKeys) {
  MemoryRegistryTree tree;
  TRegistryConfig config(Shared(tree));
  config.LoadFromLines({"[empty]", "; jen koment\xE1\xF8", "[s]", "; k", "k=", "v=1"});
  // Comments do not make a section exist: [empty] holds just a comment line and is reported
  // missing, yet its text is kept, as the saved lines below show.
  EXPECT_FALSE(config.SectionExists("empty"));
  EXPECT_FALSE(config.SectionExists("missing"));
  EXPECT_TRUE(config.SectionExists("S"));
  EXPECT_TRUE(config.KeyExists("s", "K"));
  EXPECT_FALSE(config.KeyExists("s", "k_$_comment"));
  EXPECT_FALSE(config.KeyExists("s", "missing"));

  // The new lines replace the old entries and their comments: "; k", k and v go, "n = 1" is stored
  // trimmed, the blank line stays above m and "; konec" closes the section.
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
  // The backend takes the write into memory without an error and holds it back at UpdateFile; it
  // is not lost, and the update after the flag is cleared writes it. TConfig throws instead, as
  // the next test shows.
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
    // With no section selected, the registry backend puts the value among the key's own, found
    // below under the section "".
    config.WriteString("root", "v");
    config.SelectSection("[dirs]");
    config.WriteString("local", "C:\\Kvela");
    EXPECT_EQ(config.ReadString("LOCAL", ""), "C:\\Kvela");
    config.SetReadOnly(true);
    EXPECT_TRUE(config.IsReadOnly());
    EXPECT_THROW(config.WriteString("local", "x"), EReadOnlyWriting);
    // A read-only backend writes nothing at UpdateFile, so the flag is cleared before the scope
    // ends and the destructor saves.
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
  // The default shows that the answer comes from the INI backend, whose file the store does not
  // hold: in the registry, dirs has a value for local.
  EXPECT_EQ(config.ReadString("local", "ini"), "ini");
  config.OpenRegistry(Shared(tree));
  config.Close();
  EXPECT_FALSE(config.IsOpen());
  EXPECT_THROW((void)config.IsReadOnly(), EInvalidSection);
}

}  // namespace
