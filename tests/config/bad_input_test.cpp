// Files that no editor should produce still load to a defined content and write back cleanly.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "config/stream_ini_file.h"
#include "support/memory_file_store.h"

namespace {

using namespace std::string_literals;

const std::string kPath = "C:\\Kvela\\KvelaClient.ini";

class BadInputTest : public ::testing::Test {
protected:
  MemoryFileStore files;

  std::unique_ptr<TStreamIniFile> Load(const std::string& bytes) {
    files.Files[kPath] = bytes;
    auto ini = std::make_unique<TStreamIniFile>(files, true);
    ini->LoadFromFile(kPath);
    return ini;
  }
};

TEST_F(BadInputTest, ByteOrderMarkWithoutKnownCodingKeepsTheBytes) {
  // Where the store knows no conversion, a UTF-8 file is taken byte for byte: the mark no longer
  // hides the first header, and the text goes back with its mark.
  const std::string text = "\xEF\xBB\xBF[dirs]\r\nlocal=C:\\\xC3\x9A\xC4\x8Dty\r\n[dates]\r\ncheck=1\r\n";
  auto ini = Load(text);
  EXPECT_EQ(ini->FileCoding(), TIniFileCoding::Utf8);
  EXPECT_EQ(ini->ReadString("dirs", "local", "<def>"), "C:\\\xC3\x9A\xC4\x8Dty");
  ini->UpdateFile();
  EXPECT_EQ(files.Bytes(kPath), "\xEF\xBB\xBF\r\n[dirs]\r\nlocal=C:\\\xC3\x9A\xC4\x8Dty\r\n\r\n[dates]\r\ncheck=1\r\n");
}

TEST_F(BadInputTest, LineEnds) {
  struct LineEndCase {
    const char* name;
    std::string bytes;
  };
  const LineEndCase cases[] = {
      {"CR only", "[dirs]\rlocal=x\rapp=y"},
      {"LF only", "[dirs]\nlocal=x\napp=y\n"},
      {"LF CR is two ends", "[dirs]\n\rlocal=x\n\rapp=y\n\r"},
      {"mixed", "[dirs]\r\nlocal=x\rapp=y\n"},
  };
  for (const LineEndCase& c : cases) {
    auto ini = Load(c.bytes);
    EXPECT_EQ(ini->ReadString("dirs", "local", ""), "x") << c.name;
    EXPECT_EQ(ini->ReadString("dirs", "app", ""), "y") << c.name;
    ini->UpdateFile();
    EXPECT_EQ(files.Bytes(kPath), "\r\n[dirs]\r\nlocal=x\r\napp=y\r\n") << c.name;
  }
}

TEST_F(BadInputTest, ZeroByteInsideTheTextKeepsTheFileAsItIs) {
  // A zero byte with text after it (a file of another coding, a damaged one) is nothing the store can
  // write back whole: the file loads as empty and is never overwritten. Zeros at the very end go.
  struct ZeroCase {
    const char* name;
    std::string bytes;
    bool readable;
  };
  const ZeroCase cases[] = {
      {"inside a value", "[dirs]\r\nlocal=x\0y\r\napp=z\r\n"s, false},
      {"first byte", "\0[dirs]\r\nlocal=x\r\n"s, false},
      {"UTF-16 without its mark", "[\0d\0]\0\r\0\n\0"s, false},
      {"after the mark of UTF-8", "\xEF\xBB\xBF[dirs]\r\n\0local=x\r\n"s, false},
      {"zeros at the end only", "[dirs]\r\nlocal=x\r\n\0\0\0"s, true},
  };
  for (const ZeroCase& c : cases) {
    auto ini = Load(c.bytes);
    EXPECT_EQ(ini->LoadFailed(), !c.readable) << c.name;
    EXPECT_EQ(ini->ReadString("dirs", "local", "<def>"), c.readable ? "x" : "<def>") << c.name;
    ini->WriteString("dirs", "new", "1");
    ini->UpdateFile();
    EXPECT_EQ(files.Bytes(kPath), c.readable ? "\r\n[dirs]\r\nlocal=x\r\nnew=1\r\n" : c.bytes) << c.name;
  }
}

TEST_F(BadInputTest, VeryLongLines) {
  const std::string value(100000, 'v');
  const std::string name(100000, 'n');
  auto ini = Load("[" + name + "]\r\nk=" + value + "\r\n" + std::string(100000, ' ') + "\r\n[s]\r\n" +
                  std::string(100000, '=') + "\r\n");
  EXPECT_EQ(ini->ReadString(name, "k", ""), value);
  EXPECT_EQ(ini->ReadString("s", "", ""), std::string(99999, '='));
  ini->UpdateFile();
  const std::string written = files.Bytes(kPath);
  EXPECT_EQ(written, "\r\n[" + name + "]\r\nk=" + value + "\r\n\r\n[s]\r\n" + std::string(100000, '=') + "\r\n");
  auto again = Load(written);
  EXPECT_EQ(again->ReadString(name, "k", ""), value);
}

TEST_F(BadInputTest, BinaryGarbageLoadsAndWritesBackStably) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(1, 255);
  for (int round = 0; round < 20; ++round) {
    std::string bytes;
    for (int i = 0; i < 4000; ++i) bytes += static_cast<char>(byte(random));
    if (round % 2 == 1) bytes = "[s]\r\n" + bytes;  // also garbage inside a section
    auto ini = Load(bytes);
    ini->UpdateFile();
    const std::string first = files.Bytes(kPath);
    auto again = Load(first);
    EXPECT_EQ(again->CaseSensitive(), ini->CaseSensitive());
    again->UpdateFile();
    EXPECT_EQ(files.Bytes(kPath), first) << "round " << round;
  }
}

}  // namespace
