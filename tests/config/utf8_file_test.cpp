// A configuration file saved as UTF-8 with its byte-order mark (as Notepad does) reads in the code
// page the program works in and goes back as UTF-8 with the mark.
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "support/fake_text_coding.h"

namespace {

const std::string kPath = "C:\\Kvela\\KvelaClient.ini";
const std::string kMark = "\xEF\xBB\xBF";

struct Utf8Case {
  const char* name;
  std::string file;
  const char* local;  // what [dirs] local reads, in code page 1250
  std::string written;
};

TEST(Utf8File, ReadAsUtf8AndWrittenBackSo) {
  const Utf8Case cases[] = {
      {"mark, Czech letters", kMark + "; \xC3\x9A\xC4\x8Dty\r\n\r\n[dirs]\r\nlocal=C:\\\xC3\x9A\xC4\x8D" "etn\xC3\xAD\r\n",
       "C:\\\xDA\xE8" "etn\xED",
       kMark + "; \xC3\x9A\xC4\x8Dty\r\n\r\n\r\n[dirs]\r\nlocal=C:\\\xC3\x9A\xC4\x8D" "etn\xC3\xAD\r\nnew=\xC5\xA1\r\n"},
      {"mark only before the header", kMark + "[dirs]\r\nlocal=x\r\n", "x", kMark + "\r\n[dirs]\r\nlocal=x\r\nnew=\xC5\xA1\r\n"},
      {"mark, then bytes that are no UTF-8: taken as they are, written without the mark",
       kMark + "[dirs]\r\nlocal=\xDA\xE8ty\r\n", "\xDA\xE8ty", "\r\n[dirs]\r\nlocal=\xDA\xE8ty\r\nnew=\x9A\r\n"},
      {"no mark: code page bytes as ever", "[dirs]\r\nlocal=\xDA\xE8ty\r\n", "\xDA\xE8ty",
       "\r\n[dirs]\r\nlocal=\xDA\xE8ty\r\nnew=\x9A\r\n"},
  };
  for (const Utf8Case& c : cases) {
    CodingMemoryFileStore files;
    files.Memory.Files[kPath] = c.file;
    {
      TConfig config(files);
      config.OpenIniFile(kPath);
      config.SelectSection("dirs");
      EXPECT_EQ(config.ReadString("local", "<def>"), c.local) << c.name;
      config.WriteString("new", "\x9A");  // "š" in code page 1250
      config.UpdateFile();
    }
    const std::string first = files.Memory.Bytes(kPath);
    EXPECT_EQ(first, c.written) << c.name;
    TConfig again(files);
    again.OpenIniFile(kPath);
    again.UpdateFile();
    EXPECT_EQ(files.Memory.Bytes(kPath), first) << c.name;
  }
}

}  // namespace
