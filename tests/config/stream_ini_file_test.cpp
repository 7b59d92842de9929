#include "config/stream_ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_file_store.h"

namespace {

using Lines = std::vector<std::string>;

Lines PlainLines(const TStreamIniFile& ini) {
  Lines lines;
  ini.GetLines(lines);
  return lines;
}

class StreamIniFileTest : public ::testing::Test {
protected:
  MemoryFileStore files;
  TStreamIniFile ini{files, true};
};

TEST_F(StreamIniFileTest, ParsesSectionsAndEntries) {
  ini.LoadFromLines({
      "orphan=1",
      "; comment",
      "  [ dirs ]  ",
      "\t local = C:\\Kvela  ",
      ";local=commented",
      "#hash = 2",  // "#" starts a comment as ";" does
      "novalue",
      "",
      "eq= a = b ",
      "[dates]",
      "check=",
  });
  EXPECT_EQ(PlainLines(ini), (Lines{"[dirs]", "local=C:\\Kvela", "novalue", "eq=a = b", "", "[dates]",
                                    "check=", ""}));
}

TEST_F(StreamIniFileTest, Reads) {
  ini.LoadFromLines({"[Dirs]", "local = C:\\Kvela", "novalue", "eq=a=b=c", "empty=", "twice=1", "twice=2",
                     "[\xC8\xE1st]", "kl\xED\xE8=v"});
  struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;
  };
  const ReadCase cases[] = {
      {"Dirs", "local", "C:\\Kvela"},
      {"dirs", "LOCAL", "C:\\Kvela"},      // case-insensitive file
      {"Dirs", "novalue", "<def>"},        // entries without "=" are never found
      {"Dirs", "eq", "a=b=c"},             // everything after the first "="
      {"Dirs", "empty", ""},               // empty, not the default
      {"Dirs", "twice", "2"},              // the later line
      {"Dirs", "missing", "<def>"},
      {"nowhere", "local", "<def>"},
      {"\xE8\xC1ST", "KL\xCD\xC8", "v"},  // accented letters compare without case too
      {"Dirs", " local", "<def>"},         // keys are not trimmed on reading
  };
  for (const ReadCase& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<def>"), c.expected) << c.section << "/" << c.key;
}

TEST_F(StreamIniFileTest, DecidesTheCaseModeAtLoad) {
  struct CaseModeCase {
    Lines lines;
    bool sensitive;
  };
  const CaseModeCase cases[] = {
      {{}, false},
      {{"[dirs]", "[DIRS]"}, true},
      {{"[dirs]", "[dirs]"}, false},
      {{"[\xE8]", "[\xC8]"}, true},
      {{"[a]", "k=1", "K=2"}, true},
      {{"[a]", "k", "K=2"}, true},            // a name without "=" is the whole line
      {{"[a]", " k =1", "k= 2"}, false},      // names are trimmed
      {{"[a]", "k=1", "[b]", "K=2"}, false},  // different groups
      {{"[a]", "k=1", "[a]", "K=2"}, false},  // a repeated header starts a group of its own
      {{"K=1", "k=2", "[a]"}, false},         // before the first header
      {{"[a]", ";k=1", "K=2"}, false},
      {{"[a]", "#k=1", "#K=2"}, false},
  };
  for (const CaseModeCase& c : cases) {
    ini.LoadFromLines(c.lines);
    EXPECT_EQ(ini.CaseSensitive(), c.sensitive) << ::testing::PrintToString(c.lines);
  }
}

TEST_F(StreamIniFileTest, CaseSensitiveFileComparesExactly) {
  ini.LoadFromLines({"[dirs]", "local=small", "[DIRS]", "local=capital", "Local=mixed"});
  ASSERT_TRUE(ini.CaseSensitive());
  EXPECT_EQ(ini.ReadString("dirs", "local", ""), "small");
  EXPECT_EQ(ini.ReadString("DIRS", "local", ""), "capital");
  EXPECT_EQ(ini.ReadString("DIRS", "Local", ""), "mixed");
  EXPECT_EQ(ini.ReadString("dirs", "LOCAL", "<def>"), "<def>");
  EXPECT_EQ(ini.ReadString("Dirs", "local", "<def>"), "<def>");
  ini.WriteString("Dirs", "local", "new");
  EXPECT_EQ(ini.Sections().size(), 3u);
  EXPECT_EQ(ini.Sections().back().Name, "Dirs");
}

TEST_F(StreamIniFileTest, LaterSectionAndLaterEntryAnswer) {
  ini.LoadFromLines({"[a]", "k=1", "j=1", "[b]", "x=1", "[a]", "k=2", "k=3", "m=1"});
  EXPECT_EQ(ini.ReadString("a", "k", ""), "3");
  EXPECT_EQ(ini.ReadString("a", "j", "<def>"), "<def>");  // the earlier section is not searched
  ini.WriteString("A", "K", "9");
  ini.WriteString("a", "j", "2");
  EXPECT_EQ(PlainLines(ini),
            (Lines{"[a]", "k=1", "j=1", "", "[b]", "x=1", "", "[a]", "k=2", "K=9", "m=1", "j=2", ""}));
}

TEST_F(StreamIniFileTest, Writes) {
  ini.LoadFromLines({"[dirs]", "local=old", "note", "[dates]", "check=1"});
  ini.WriteString("dirs", "LOCAL", "new");      // replaced in place, in the caller's spelling
  ini.WriteString("dirs", "app", " Kvela.exe ");  // appended after the last entry, not trimmed
  ini.WriteString("dirs", "eq", "a=b");
  ini.WriteString("New Section", "k", "");       // a new section goes to the end
  EXPECT_EQ(PlainLines(ini), (Lines{"[dirs]", "LOCAL=new", "note", "app= Kvela.exe ", "eq=a=b", "", "[dates]",
                                    "check=1", "", "[New Section]", "k=", ""}));
  EXPECT_EQ(ini.ReadString("dirs", "app", ""), " Kvela.exe ");
  EXPECT_EQ(ini.ReadString("dirs", "eq", ""), "a=b");
  EXPECT_EQ(ini.ReadString("new section", "k", "<def>"), "");
}

TEST_F(StreamIniFileTest, SetLinesKeepsTheCaseMode) {
  ini.LoadFromLines({"[a]", "k=1"});
  ini.SetLines({"[a]", "k=1", "K=2"});
  EXPECT_FALSE(ini.CaseSensitive());
  EXPECT_EQ(ini.ReadString("a", "k", ""), "2");
}

TEST_F(StreamIniFileTest, SaveToLinesLayout) {
  // Nothing loaded and nothing written back: the plain lines.
  ini.WriteString("s", "k", "v");
  Lines plain;
  ini.SaveToLines(plain);
  EXPECT_EQ(plain, (Lines{"[s]", "k=v", ""}));

  // After a load, the written layout: an empty line before every header and no other blank lines.
  ini.LoadFromLines({"[a]", "x = 1", "", "", "[b]"});
  ini.WriteString("a", "y", " 2 ");
  Lines written;
  ini.SaveToLines(written);
  EXPECT_EQ(written, (Lines{"", "[a]", "x=1", "y= 2", "", "[b]"}));
}

TEST_F(StreamIniFileTest, LoadFromFileRemembersDestinationAndFailure) {
  files.Files["C:\\a.ini"] = "[s]\r\nk=v";
  files.Files["C:\\locked.ini"] = "[s]\r\nk=v\r\n";
  files.UnreadablePaths.insert("C:\\locked.ini");

  ini.LoadFromFile("C:\\a.ini");
  EXPECT_EQ(ini.FileName(), "C:\\a.ini");
  EXPECT_EQ(ini.ReadString("s", "k", ""), "v");  // a last line without line end counts
  EXPECT_FALSE(ini.LoadFailed());

  TStreamIniFile locked(files, true);
  locked.LoadFromFile("C:\\locked.ini");
  EXPECT_TRUE(locked.LoadFailed());
  EXPECT_TRUE(locked.Sections().empty());

  TStreamIniFile missing(files, true);
  missing.LoadFromFile("C:\\none.ini");
  EXPECT_FALSE(missing.LoadFailed());
  EXPECT_TRUE(missing.Sections().empty());
  EXPECT_EQ(missing.FileName(), "C:\\none.ini");
}

}  // namespace
