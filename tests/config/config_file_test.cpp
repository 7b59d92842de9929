// TConfig over a file: what is read from it and what is written back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "support/memory_file_store.h"

namespace {

// Checks TConfig on an INI file by comparing exact bytes in an in-memory file store. A typical
// test puts text in the store, opens a TConfig on it, works on it and then looks at the bytes, the
// number of replacements and the modified flag. The saves come from UpdateFile or from the
// destructor, so several tests close a scope before they check the store. The rewrite table adds a
// second open, to show that the written text still reads as expected.
const std::string kFolder = "C:\\Kvela";
const std::string kPath = "C:\\Kvela\\KvelaClient.ini";

class ConfigFileTest : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture for each test, so the store starts empty. As a member it also
  // outlives each local TConfig, whose destructor may still write to it.
  MemoryFileStore files;

  // Opens the file writable, lets the caller work on it, and returns the bytes UpdateFile writes.
  template <class Work>
  std::string Rewrite(const std::string& text, Work work) {
    // The written file stays in the store after the return, so a test can open it again or feed it
    // through a second rewrite.
    files.Files[kPath] = text;
    TConfig config(files);
    config.OpenIniFile(kPath);
    config.SetReadOnly(false);
    work(config);
    config.UpdateFile();
    return files.Bytes(kPath);
  }
  std::string Rewrite(const std::string& text) {
    return Rewrite(text, [](TConfig&) {});
  }
};

TEST_F(ConfigFileTest, InstallationWritesNineLines) {
  TConfig config(files);
  config.OpenIniFile(kPath);
  config.SetReadOnly(false);
  config.SelectSection("dirs");
  config.WriteString("local", "C:\\Kvela");
  config.WriteString("network", "\\\\server\\kvela\\BIN");
  config.WriteString("app", "KvelaGen.exe /p \"\xC8\xE1st\"");
  config.SelectSection("dates");
  // An empty value still creates the key, which is saved as "kvelaupdate=".
  config.WriteString("kvelaupdate", "");
  config.WriteString("check", "");
  EXPECT_TRUE(config.IsModified());
  config.UpdateFile();

  EXPECT_FALSE(config.IsModified());
  // The nine lines are two headers, five keys and a blank line before each header, the first one
  // included. Sections and keys keep the order in which they were written.
  EXPECT_EQ(files.Bytes(kPath),
            "\r\n"
            "[dirs]\r\n"
            "local=C:\\Kvela\r\n"
            "network=\\\\server\\kvela\\BIN\r\n"
            "app=KvelaGen.exe /p \"\xC8\xE1st\"\r\n"
            "\r\n"
            "[dates]\r\n"
            "kvelaupdate=\r\n"
            "check=\r\n");
  EXPECT_EQ(files.ForcedFolders, std::vector<std::string>{kFolder});
  EXPECT_EQ(files.ReplaceCalls, 1);
}

TEST_F(ConfigFileTest, MissingFileReadsDefaultsAndUpdateCreatesAnEmptyFile) {
  TConfig config(files);
  config.OpenIniFile(kPath);
  config.SelectSection("dirs");
  EXPECT_EQ(config.ReadString("local", "<def>"), "<def>");
  // Nothing was modified, yet an explicit update still writes the file. The destructor, by
  // contrast, skips an unmodified configuration.
  config.UpdateFile();
  ASSERT_TRUE(files.Has(kPath));
  EXPECT_EQ(files.Bytes(kPath), "");
}

// A file as it stands, the work done on it, the bytes UpdateFile writes, and what reading the written
// file gives back.
struct RewriteCase {
  // Also serves as the test name, so it must be unique and made of letters, digits and
  // underscores.
  const char* What;
  std::string Text;
  std::function<void(TConfig&)> Work;
  std::string Written;
  struct Read {
    const char* Section;
    const char* Key;
    const char* Value;  // "<def>": not found
  };
  // May be empty when the written bytes say enough.
  std::vector<Read> Reads;
};

class ConfigRewriteTest : public ConfigFileTest, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(ConfigRewriteTest, WritesTheTextAndReadsItBack) {
  const RewriteCase& c = GetParam();
  // Must come first: it leaves the rewritten file in the store for the TConfig opened below.
  EXPECT_EQ(Rewrite(c.Text, c.Work), c.Written);
  TConfig config(files);
  config.OpenIniFile(kPath);
  for (const RewriteCase::Read& r : c.Reads) {
    config.SelectSection(r.Section);
    EXPECT_EQ(config.ReadString(r.Key, "<def>"), r.Value) << r.Section << "/" << r.Key;
  }
}

// Each expected text shows a rule of the format. An entry splits at its first equals sign, so "eq
// = a = b" becomes key eq with value "a = b". Section and key names match without case, unless the
// file holds names that differ in case alone: with both [dirs] and [DIRS] present, LOCAL no longer
// finds local.
const RewriteCase kRewriteCases[] = {
    {"UpdateWithoutChangesNormalisesTheFile",
     "stray=1\r\n"
     "[dirs]\r\n"
     "   local  =  C:\\Kvela   \r\n"
     "  just text  \r\n"
     "eq = a = b\r\n"
     "\r\n\r\n"
     "[dates]\r\n"
     "check=\r\n",
     [](TConfig&) {},
     // A line before the first header stays as it stood.
     "stray=1\r\n\r\n\r\n[dirs]\r\nlocal=C:\\Kvela\r\njust text\r\neq=a = b\r\n\r\n[dates]\r\ncheck=\r\n",
     {}},
    {"WritesLandInTheFile",
     "[Dirs]\r\nlocal=old\r\nnote\r\n[dates]\r\ncheck=1\r\n",
     [](TConfig& config) {
       // Finds [Dirs], and the header keeps the file's spelling, unlike the key written next. New
       // keys go to the end of their section and new sections to the end of the file.
       config.SelectSection("dirs");
       config.WriteString("LOCAL", "new");  // the caller's spelling of the key stays
       config.WriteString("app", "KvelaGen.exe");
       config.SelectSection("extra");
       config.WriteString("k", "  padded  ");
     },
     "\r\n[Dirs]\r\nLOCAL=new\r\nnote\r\napp=KvelaGen.exe\r\n"
     "\r\n[dates]\r\ncheck=1\r\n"
     "\r\n[extra]\r\nk=padded\r\n",
     {}},
    {"CaseSensitiveFileStaysSo",
     "[dirs]\r\nlocal=1\r\n[DIRS]\r\nlocal=2\r\n",
     [](TConfig&) {},
     "\r\n[dirs]\r\nlocal=1\r\n\r\n[DIRS]\r\nlocal=2\r\n",
     {{"dirs", "local", "1"}, {"dirs", "LOCAL", "<def>"}}},
    {"KeyListedTwice",
     "[s]\r\nk=1\r\nj=0\r\nk=2\r\n",
     [](TConfig& config) {
       config.SelectSection("s");
       // The last of the repeated keys wins for reading, and the write below changes that same
       // one, leaving k=1 alone.
       EXPECT_EQ(config.ReadString("k", ""), "2");
       config.WriteString("k", "3");
     },
     "\r\n[s]\r\nk=1\r\nj=0\r\nk=3\r\n",
     {}},
    {"DuplicateSectionsKeepTheirEntries",
     "[a]\r\nk=1\r\nj=1\r\n[b]\r\nx=1\r\n[a]\r\n k = 2 \r\n[a]\r\nm=1\r\n",
     [](TConfig& config) {
       config.SelectSection("a");
       EXPECT_EQ(config.ReadString("m", ""), "1");
       // Only the last [a] is searched, so k is not found although both earlier ones hold it. The
       // write therefore adds k=3 to the last section and leaves the others as they were.
       EXPECT_EQ(config.ReadString("k", "<def>"), "<def>");
       config.WriteString("k", "3");
     },
     "\r\n[a]\r\nk=1\r\nj=1\r\n\r\n[b]\r\nx=1\r\n\r\n[a]\r\nk=2\r\n\r\n[a]\r\nm=1\r\nk=3\r\n",
     // Reading back still addresses the last section of the name.
     {{"a", "k", "3"}, {"a", "j", "<def>"}}},
};

INSTANTIATE_TEST_SUITE_P(Texts, ConfigRewriteTest, ::testing::ValuesIn(kRewriteCases),
                         [](const ::testing::TestParamInfo<RewriteCase>& param) { return std::string(param.param.What); });

TEST_F(ConfigFileTest, ValuesLoseTheirBlanksAtUpdateAlsoInMemory) {
  files.Files[kPath] = "";
  TConfig config(files);
  config.OpenIniFile(kPath);
  config.SelectSection("s");
  config.WriteString("k", "  v  ");
  // Until the update, memory holds the value exactly as given; saving trims it in the file and in
  // memory alike.
  EXPECT_EQ(config.ReadString("k", ""), "  v  ");
  config.UpdateFile();
  EXPECT_EQ(config.ReadString("k", ""), "v");
}

TEST_F(ConfigFileTest, RoundTripGivesTheSameReads) {
  const std::string text =
      "; top\r\n[dirs]\r\nlocal = C:\\Kvela\r\nnetwork=\\\\srv\\k\r\napp=a=b\r\nempty=\r\n"
      "[dates]\r\nkvelaupdate=01.02.2024 10:00:00\r\ncheck=2024-02-01\r\n";
  const std::string first = Rewrite(text);
  const std::string second = Rewrite(first);
  // Rewriting text that is already normalised must change nothing, or a file would drift with each
  // save.
  EXPECT_EQ(second, first);

  TConfig config(files);
  config.OpenIniFile(kPath);
  struct Read {
    const char* section;
    const char* key;
    const char* value;
  };
  // The "empty" entry expects "" and not "<def>", which separates a key without a value from a
  // missing key.
  const Read reads[] = {
      {"dirs", "local", "C:\\Kvela"}, {"dirs", "network", "\\\\srv\\k"},  {"dirs", "app", "a=b"},
      {"dirs", "empty", ""},          {"dates", "kvelaupdate", "01.02.2024 10:00:00"},
      {"dates", "check", "2024-02-01"},
  };
  for (const Read& r : reads) {
    config.SelectSection(r.section);
    EXPECT_EQ(config.ReadString(r.key, "<def>"), r.value) << r.key;
  }
}

TEST_F(ConfigFileTest, CapitalisedHeaderIsFoundWithoutCase) {
  files.Files[kPath] = "[Dirs]\r\nlocal=C:\\Kvela\r\n";
  TConfig config(files);
  config.OpenIniFile(kPath);
  config.SetReadOnly(true);
  config.SelectSection("dirs");
  EXPECT_EQ(config.ReadString("LOCAL", ""), "C:\\Kvela");
}

TEST_F(ConfigFileTest, ReadOnlyWritesNothing) {
  const std::string text = "[dirs]\r\n  local = x \r\n";
  files.Files[kPath] = text;
  {
    TConfig config(files);
    config.OpenIniFile(kPath);
    config.SelectSection("dirs");
    config.WriteString("local", "y");  // modified, then switched to read-only
    config.SetReadOnly(true);
    // The pending y is dropped and the modified flag cleared, without touching the file.
    config.UpdateFile();
    EXPECT_FALSE(config.IsModified());
  }
  {
    TConfig config(files);
    config.OpenIniFile("C:\\Other\\missing.ini");
    config.SetReadOnly(true);
    // When writable, this call would create an empty file; read-only suppresses that too.
    config.UpdateFile();
  }
  EXPECT_EQ(files.Bytes(kPath), text);
  EXPECT_FALSE(files.Has("C:\\Other\\missing.ini"));
  EXPECT_EQ(files.ReplaceCalls, 0);
  EXPECT_TRUE(files.ForcedFolders.empty());
}

TEST_F(ConfigFileTest, UnreadableFileIsNeverOverwritten) {
  const std::string text = "[dirs]\r\nlocal=C:\\Kvela\r\n";
  files.Files[kPath] = text;
  files.UnreadablePaths.insert(kPath);
  {
    TConfig config(files);
    config.OpenIniFile(kPath);
    config.SelectSection("dirs");
    // A file that exists but cannot be read behaves like an empty one for reading, while saving
    // stays blocked so that its real content is not lost.
    EXPECT_EQ(config.ReadString("local", "<def>"), "<def>");
    config.WriteString("local", "D:\\Other");
    config.UpdateFile();
    // The refused save still clears the flag, so a further write is needed below to make the
    // destructor try again.
    EXPECT_FALSE(config.IsModified());
    config.WriteString("app", "x");
  }  // destruction saves the second write: also refused
  EXPECT_EQ(files.Bytes(kPath), text);
  EXPECT_EQ(files.ReplaceCalls, 0);
}

TEST_F(ConfigFileTest, FailedWriteIsNotReported) {
  files.FailWrites = true;
  files.FailForceDirs = true;
  TConfig config(files);
  config.OpenIniFile(kPath);
  config.SelectSection("dirs");
  config.WriteString("local", "x");
  EXPECT_NO_THROW(config.UpdateFile());
  // A failed write counts as done: the change is no longer pending and will not be retried by the
  // destructor.
  EXPECT_FALSE(config.IsModified());
  // The write is attempted even though creating the folder failed.
  EXPECT_EQ(files.ReplaceCalls, 1);
  EXPECT_FALSE(files.Has(kPath));
}

TEST_F(ConfigFileTest, DestinationWithoutFolderRaises) {
  TConfig config(files);
  config.OpenIniFile("KvelaClient.ini");
  config.SelectSection("dirs");
  config.WriteString("local", "x");
  // A path without a folder is reported, unlike a failed write. EInvalidSection has its own
  // handler so that the error of a closed configuration is not mistaken for the expected one.
  try {
    config.UpdateFile();
    ADD_FAILURE() << "no error";
  } catch (const EInvalidSection&) {
    ADD_FAILURE() << "a guard error";
  } catch (const Exception& e) {
    EXPECT_STRNE(e.what(), "");
  }
  EXPECT_EQ(files.ReplaceCalls, 0);
  // The change stays pending after the exception, so the destructor will try to save once more and
  // must swallow the same error.
  EXPECT_TRUE(config.IsModified());
}

TEST_F(ConfigFileTest, DestructionSavesWhenModifiedAndNeverThrows) {
  {
    TConfig config(files);
    config.OpenIniFile(kPath);
    config.SelectSection("dirs");
    config.WriteString("local", "x");
  }
  EXPECT_EQ(files.Bytes(kPath), "\r\n[dirs]\r\nlocal=x\r\n");

  {
    TConfig config(files);
    config.OpenIniFile("C:\\Kvela\\closed.ini");
    config.SelectSection("dirs");
    config.WriteString("local", "x");
    config.Close();  // discards the write
    config.OpenIniFile("C:\\Kvela\\reopened.ini");
    config.SelectSection("dirs");
    config.WriteString("local", "x");
    config.OpenIniFile("C:\\Kvela\\reopened.ini");  // reopening discards too
  }
  EXPECT_FALSE(files.Has("C:\\Kvela\\closed.ini"));
  EXPECT_FALSE(files.Has("C:\\Kvela\\reopened.ini"));

  // The path is of the kind that makes UpdateFile throw; here the save happens in the destructor
  // at the end of the block.
  EXPECT_NO_THROW({
    TConfig config(files);
    config.OpenIniFile("nofolder.ini");
    config.SelectSection("dirs");
    config.WriteString("local", "x");
  });
  // Counts the first block alone: the discarded writes and the path without a folder never reached
  // the store.
  EXPECT_EQ(files.ReplaceCalls, 1);
}

TEST_F(ConfigFileTest, UnchangedConfigIsNotSavedAtDestruction) {
  files.Files[kPath] = "[dirs]\r\n local = x \r\n";
  {
    TConfig config(files);
    config.OpenIniFile(kPath);
    config.SelectSection("dirs");
    EXPECT_EQ(config.ReadString("local", ""), "x");
  }
  // Reading does not mark the configuration modified, so the blanks around the key and value stay
  // in the file; an explicit UpdateFile would have removed them.
  EXPECT_EQ(files.ReplaceCalls, 0);
}

}  // namespace
