// A configuration file saved as UTF-8 or UTF-16 with its byte-order mark (as Notepad does) reads in
// the code page the program works in and goes back in its own coding; a coding the store cannot
// write back as it was keeps the file as it is.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/config.h"
#include "support/fake_text_coding.h"

namespace {

const std::string kPath = "C:\\Kvela\\KvelaClient.ini";
const std::string kMark = "\xEF\xBB\xBF";

// UTF-16 bytes of the text: little endian with its mark, or big endian as some editors save it.
std::string Utf16(std::u16string_view text, bool bigEndian = false) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

struct CodingCase {
  const char* name;
  std::string file;
  const char* local;  // what [dirs] local reads, in code page 1250
  std::string written;
};

TEST(FileCoding, ReadInItsCodingAndWrittenBackSo) {
  const std::string notRead = "<def>";
  const std::string utf16BigEndian = Utf16(u"[dirs]\r\nlocal=x\r\n", true);
  const std::string utf16CutShort = Utf16(u"[dirs]\r\nlocal=x\r\n").substr(0, 33);
  const std::string utf16LoneSurrogate = Utf16(u"[dirs]\r\nlocal=\xD800x\r\n");
  const CodingCase cases[] = {
      {"mark, Czech letters", kMark + "; \xC3\x9A\xC4\x8Dty\r\n\r\n[dirs]\r\nlocal=C:\\\xC3\x9A\xC4\x8D" "etn\xC3\xAD\r\n",
       "C:\\\xDA\xE8" "etn\xED",
       kMark + "; \xC3\x9A\xC4\x8Dty\r\n\r\n\r\n[dirs]\r\nlocal=C:\\\xC3\x9A\xC4\x8D" "etn\xC3\xAD\r\nnew=\xC5\xA1\r\n"},
      {"mark only before the header", kMark + "[dirs]\r\nlocal=x\r\n", "x", kMark + "\r\n[dirs]\r\nlocal=x\r\nnew=\xC5\xA1\r\n"},
      {"mark, then bytes that are no UTF-8: taken as they are, written without the mark",
       kMark + "[dirs]\r\nlocal=\xDA\xE8ty\r\n", "\xDA\xE8ty", "\r\n[dirs]\r\nlocal=\xDA\xE8ty\r\nnew=\x9A\r\n"},
      {"no mark: code page bytes as ever", "[dirs]\r\nlocal=\xDA\xE8ty\r\n", "\xDA\xE8ty",
       "\r\n[dirs]\r\nlocal=\xDA\xE8ty\r\nnew=\x9A\r\n"},
      {"UTF-16 with its mark, Czech letters", Utf16(u"; \u00DA\u010Dty\r\n\r\n[dirs]\r\nlocal=C:\\\u00DA\u010Detn\u00ED\r\n"),
       "C:\\\xDA\xE8" "etn\xED", Utf16(u"; \u00DA\u010Dty\r\n\r\n\r\n[dirs]\r\nlocal=C:\\\u00DA\u010Detn\u00ED\r\nnew=\u0161\r\n")},
      {"UTF-16 with its mark, a zero character at the end", Utf16(std::u16string(u"[dirs]\r\nlocal=x\r\n") + u'\0'), "x",
       Utf16(u"\r\n[dirs]\r\nlocal=x\r\nnew=\u0161\r\n")},
      {"UTF-16 big endian: not read, the file stays", utf16BigEndian, "<def>", utf16BigEndian},
      {"UTF-16 cut in the middle of a character: the file stays", utf16CutShort, "<def>", utf16CutShort},
      {"UTF-16 with half a surrogate pair: the file stays", utf16LoneSurrogate, "<def>", utf16LoneSurrogate},
  };
  for (const CodingCase& c : cases) {
    CodingMemoryFileStore files;
    files.Memory.Files[kPath] = c.file;
    {
      TConfig config(files);
      config.OpenIniFile(kPath);
      config.SelectSection("dirs");
      EXPECT_EQ(config.ReadString("local", notRead), c.local) << c.name;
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
