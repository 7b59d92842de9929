/*
 * Pins how TConfig turns a requested name into the current section and how long that choice lasts.
 * The name is cut to 255 characters, trimmed and compared with "global" without case; then one
 * opening bracket goes, with its closing one if present, and the rest is trimmed again. Opening a
 * file or closing clears the choice, while SetReadOnly and UpdateFile leave it alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "support/memory_file_store.h"

namespace {

struct SectionCase {
  std::string in;
  std::string out;
};

TEST(SelectSection, NormalisesTheName) {
  // Trimming takes control characters as well as blanks, but leaves bytes above 0x7F. The literal
  // after \x01 is split because d is a hex digit and would otherwise join the escape.
  const SectionCase cases[] = {
      {"dirs", "dirs"},
      {"  dirs \t", "dirs"},
      {"\x01" "dirs\x1F", "dirs"},
      {"global", "Global"},
      {" gLoBaL ", "Global"},
      {"[global]", "global"},  // "Global" is recognised before the brackets go
      {"[dirs]", "dirs"},
      {" [ dirs ] ", "dirs"},
      {"[dirs", "dirs"},
      {"dirs]", "dirs]"},
      {"[[dirs]]", "[dirs]"},
      {"[]", ""},
      {"[", ""},
      {"[ ]", ""},
      {"", ""},
      {"\xC8\xE1st", "\xC8\xE1st"},
  };
  MemoryFileStore files;
  TConfig config(files);
  for (const SectionCase& c : cases) {
    config.SelectSection(c.in);
    EXPECT_EQ(config.GetSection(), c.out) << "input \"" << c.in << "\"";
  }
}

TEST(SelectSection, CutsLongNamesTo255BeforeTrimming) {
  MemoryFileStore files;
  TConfig config(files);
  config.SelectSection(std::string(300, 'a'));
  EXPECT_EQ(config.GetSection(), std::string(255, 'a'));
  // The cut comes first, so only "abcde" of the tail survives the 250 leading blanks.
  config.SelectSection(std::string(250, ' ') + "abcdefghij");
  EXPECT_EQ(config.GetSection(), "abcde");
}

TEST(SelectSection, LifecycleOfTheCurrentSection) {
  MemoryFileStore files;
  files.Files["C:\\k\\a.ini"] = "[dirs]\r\nlocal=x\r\n";
  TConfig config(files);
  EXPECT_EQ(config.GetSection(), "");
  config.SelectSection("dirs");  // needs no open backend
  EXPECT_EQ(config.GetSection(), "dirs");

  // Opening drops the section chosen before it, so callers have to select again after OpenIniFile.
  config.OpenIniFile("C:\\k\\a.ini");
  EXPECT_EQ(config.GetSection(), "");

  config.SelectSection("nowhere");  // existence is not checked
  EXPECT_EQ(config.ReadString("local", "def"), "def");
  config.SelectSection("dirs");
  config.SetReadOnly(true);
  EXPECT_EQ(config.GetSection(), "dirs");
  config.UpdateFile();
  EXPECT_EQ(config.GetSection(), "dirs");
  EXPECT_EQ(config.ReadString("local", ""), "x");

  config.Close();
  EXPECT_EQ(config.GetSection(), "");
}

TEST(SelectSection, BracketedNameReadsTheSameSection) {
  MemoryFileStore files;
  files.Files["C:\\k\\a.ini"] = "[dirs]\r\nlocal=C:\\Kvela\r\n";
  TConfig config(files);
  config.OpenIniFile("C:\\k\\a.ini");
  // The bracketed forms become "dirs" in SelectSection; "DIRS" matches at the lookup, since this
  // file has no names that differ only in case.
  for (const char* name : {"dirs", " [dirs] ", "[ dirs ]", "DIRS"}) {
    config.SelectSection(name);
    EXPECT_EQ(config.ReadString("local", ""), "C:\\Kvela") << name;
  }
}

}  // namespace
