// What the configuration store writes, read by the Windows profile API: every value reads the same
// through GetPrivateProfileStringA as through TConfig, comments and commented-out values included in
// the file, in the code page and in a UTF-8 file with its byte-order mark.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "support/win/scratch_folder.h"
#include "support/win/test_text.h"
#include "fs/win/win_file_store.h"

namespace {

struct Value {
  const char* section;
  const char* key;
};

std::string ProfileString(const std::string& file, const char* section, const char* key) {
  char value[1024] = {};
  GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, file.c_str());
  return value;
}

// A hand-edited file in the code page, with comments and commented-out values.
std::string HandEditedText(const std::string& czech) {
  return
      "; " + Ansi(L"správce: Jiří") + "\r\n\r\n"
      "[dirs]\r\n"
      "# " + Ansi(L"místní") + "\r\n"
      "local = C:\\" + czech + "  \r\n"
      ";local=D:\\old\r\n"
      "#network=\\\\old\\share\r\n"
      "network=\\\\server\\kvela;BIN\r\n"
      "app=KvelaGen.exe /p=1 \"x y\"\r\n"
      "\r\n"
      "; " + Ansi(L"konec") + "\r\n"
      "[dates]\r\n"
      "check=2024-03-05\r\n"
      "[" + Ansi(L"Účty") + "]\r\n"
      "empty=\r\n";
}

// The UTF-8 form of the same text, as an editor saves it, or the text itself.
std::string StoredForm(const std::string& text, bool utf8) {
  if (!utf8) return text;
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), w.data(), wide);
  return "\xEF\xBB\xBF" + Utf8(w);
}

void WriteSomeValues(WinFileStore& files, const std::wstring& file, const std::string& czech) {
  TConfig config(files);
  config.OpenIniFile(Ansi(file));
  config.SetReadOnly(false);
  config.SelectSection("dates");
  config.WriteString("skip", "2025-06-01 10:20:30");
  config.WriteInteger("count", 12);
  config.SelectSection("extra");
  config.WriteString("k", czech);
  config.UpdateFile();
}

// The comments are in the file, each once.
void ExpectCommentsOnce(const std::string& written, bool utf8) {
  for (const std::wstring comment : {L"; správce: Jiří", L"; místní", L";local=D:\\old", L";network=\\\\old\\share",
                                     L"; konec"}) {
    const std::string line = (utf8 ? Utf8(comment) : Ansi(comment)) + "\r\n";
    const size_t at = written.find(line);
    EXPECT_NE(at, std::string::npos) << Utf8(comment) << "\n" << written;
    EXPECT_EQ(written.find(line, at + 1), std::string::npos) << Utf8(comment);
  }
}

TEST(ProfileApi, ReadsWhatTheStoreWrote) {
  ScratchFolder scratch(L"kvela-profile");
  const std::string czech = Ansi(L"Účetní složka č. 2");
  const std::string text = HandEditedText(czech);
  const Value values[] = {{"dirs", "local"},   {"dirs", "network"}, {"dirs", "app"},     {"dates", "check"},
                          {"dates", "skip"},   {"dates", "count"},  {"extra", "k"}};
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8 with mark" : "code page");
    const std::wstring file = scratch.Join(utf8 ? L"utf8.ini" : L"ansi.ini");
    ASSERT_TRUE(WriteFileBytes(file, StoredForm(text, utf8)));

    WinFileStore files;
    WriteSomeValues(files, file, czech);
    const std::string written = ReadFileBytes(file).value_or("");
    EXPECT_EQ(written.rfind("\xEF\xBB\xBF", 0) == 0, utf8) << written;

    TConfig config(files);
    config.OpenIniFile(Ansi(file));
    config.SetReadOnly(true);
    for (const Value& v : values) {
      config.SelectSection(v.section);
      const std::string ours = config.ReadString(v.key, "<missing>");
      EXPECT_NE(ours, "<missing>") << v.section << "/" << v.key;
      EXPECT_EQ(ProfileString(Ansi(file), v.section, v.key), ours) << v.section << "/" << v.key;
    }
    config.SelectSection("dirs");
    EXPECT_EQ(config.ReadString("local", ""), "C:\\" + czech);
    config.SelectSection(Ansi(L"účty"));
    EXPECT_EQ(config.ReadString("empty", "<missing>"), "");
    EXPECT_EQ(ProfileString(Ansi(file), Ansi(L"Účty").c_str(), "empty"), "");
    ExpectCommentsOnce(written, utf8);
  }
}

}  // namespace
