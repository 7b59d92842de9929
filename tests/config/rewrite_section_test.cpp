/*
 * Replaces one section's block in a TStreamIniFile held in memory and compares the result. Table
 * rows pass through LoadFromLines, one RewriteSection and GetLines, and the whole output is
 * compared, so a change to neighbouring sections shows too. The two tests after the table need the
 * load first: it settles the case mode, which RewriteSection then keeps and obeys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/stream_ini_file.h"
#include "support/memory_file_store.h"

namespace {

using Lines = std::vector<std::string>;

// GetLines ends a section with an empty line, so after holds blanks that before lacks: {"[a]",
// "x=1", "[b]"} with a emptied gives {"[a]", "", "[b]", ""}.
struct RewriteCase {
  const char* name;
  Lines before;
  const char* section;
  Lines given;
  Lines after;  // GetLines afterwards
};

TEST(RewriteSection, ReplacesTheBlockOfTheSection) {
  const RewriteCase cases[] = {
      {"middle section, given lines trimmed, empty ones dropped",
       {"[a]", "x=1", "[b]", "y=2", "[c]", "z=3"},
       "b",
       {"  q = 1 ", "", " \t", "r"},
       {"[a]", "x=1", "", "[b]", "q=1", "r", "", "[c]", "z=3", ""}},
      {"last section",
       {"[a]", "x=1", "[b]", "y=2"},
       "b",
       {"y=3"},
       {"[a]", "x=1", "", "[b]", "y=3", ""}},
      {"missing section goes after the last one, name trimmed",
       {"[a]", "x=1"},
       "  new ",
       {"k=v"},
       {"[a]", "x=1", "", "[new]", "k=v", ""}},
      {"empty content", {}, "s", {"k=v"}, {"[s]", "k=v", ""}},
      {"no given lines leave an empty section", {"[a]", "x=1", "[b]"}, "a", {}, {"[a]", "", "[b]", ""}},
      {"name compared without case; the header takes the given spelling",
       {"[dirs]", "local=1", "[b]"},
       "DIRS",
       {"local=2"},
       {"[DIRS]", "local=2", "", "[b]", ""}},
      {"a run of headers of that name: the block starts at the last of them",
       {"[a]", "k=1", "[a]", "k=2", "[b]", "j=1"},
       "a",
       {"k=3"},
       {"[a]", "k=1", "", "[a]", "k=3", "", "[b]", "j=1", ""}},
      {"headers of that name apart: only the first block is replaced",
       {"[a]", "k=1", "[b]", "j=1", "[a]", "k=2"},
       "a",
       {"k=3"},
       {"[a]", "k=3", "", "[b]", "j=1", "", "[a]", "k=2", ""}},
      {"given lines are parsed like a file",
       {"[a]", "x=1"},
       "a",
       {"; note", "k = v", "[c]", "m=1"},
       {"[a]", "k=v", "", "[c]", "m=1", ""}},
  };
  for (const RewriteCase& c : cases) {
    MemoryFileStore files;
    TStreamIniFile ini(files, true);
    ini.LoadFromLines(c.before);
    ini.RewriteSection(c.section, c.given);
    Lines after;
    ini.GetLines(after);
    EXPECT_EQ(after, c.after) << c.name;
  }
}

TEST(RewriteSection, KeepsTheCaseMode) {
  MemoryFileStore files;
  TStreamIniFile ini(files, true);
  ini.LoadFromLines({"[a]", "k=1"});
  // Loaded as a file, k and K in one section would turn on exact comparison. The mode from the
  // load stays instead, so reading k finds the later K=2.
  ini.RewriteSection("a", {"k=1", "K=2"});
  EXPECT_FALSE(ini.CaseSensitive());
  EXPECT_EQ(ini.ReadString("a", "k", ""), "2");
}

TEST(RewriteSection, CaseSensitiveStoreReplacesOnlyTheExactName) {
  MemoryFileStore files;
  TStreamIniFile ini(files, true);
  ini.LoadFromLines({"[dirs]", "local=1", "[DIRS]", "local=2"});
  ASSERT_TRUE(ini.CaseSensitive());
  ini.RewriteSection("DIRS", {"local=3"});
  // With case ignored, the later section would answer for both names and this read would give 3.
  EXPECT_EQ(ini.ReadString("dirs", "local", ""), "1");
  EXPECT_EQ(ini.ReadString("DIRS", "local", ""), "3");
}

}  // namespace
