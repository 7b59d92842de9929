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

// Pins today's behaviour only: reading a UTF-8 byte-order mark as such is about to change it, and this
// test goes with that change.
TEST_F(BadInputTest, TodayUntilChangedByteOrderMarkHidesTheFirstHeader) {
  auto ini = Load("\xEF\xBB\xBF[dirs]\r\nlocal=C:\\Kvela\r\n[dates]\r\ncheck=1\r\n");
  EXPECT_EQ(ini->ReadString("dirs", "local", "<def>"), "<def>");
  EXPECT_EQ(ini->ReadString("dates", "check", ""), "1");
  ini->UpdateFile();
  EXPECT_EQ(files.Bytes(kPath), "\r\n[dates]\r\ncheck=1\r\n");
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

TEST_F(BadInputTest, ZeroByteEndsTheText) {
  auto ini = Load("[dirs]\r\nlocal=x\0y\r\napp=z\r\n"s);
  EXPECT_EQ(ini->ReadString("dirs", "local", ""), "x");
  EXPECT_EQ(ini->ReadString("dirs", "app", "<def>"), "<def>");
  auto empty = Load("\0[dirs]\r\nlocal=x\r\n"s);
  EXPECT_TRUE(empty->Sections().empty());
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
