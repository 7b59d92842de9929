/*
 * Writes configuration values to the registry through TConfig and checks them from two sides: the
 * raw type and bytes under the key, and the values a newly opened TConfig reads back. One test
 * goes the other way and reads values put there with the registry API. The fixture gives each test
 * its own key. A writing TConfig has to be flushed by UpdateFile, or destroyed, before the results
 * are looked at, because the checks read the registry itself. Expected 8-bit texts are in code
 * page 1250, the raw ones in UTF-16.
 */
#include "config/win/win_registry_tree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/commented_config_text.h"
#include "config/config.h"
#include "config/win/cng_value_cipher.h"
#include "support/memory_file_store.h"
#include "base/win/handles.h"
#include "winenv/win/registry_values.h"

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Adds no terminator of its own: the length is text.size() times two on Windows, so a caller that
// expects the final code 0 appends it. L"a"s + L'\0' gives the four bytes 61 00 00 00.
std::string WideBytes(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// A configuration key of its own under HKCU\Software\KvelaTest, deleted with everything in it.
class RegistryConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 1250u) << "the expected texts are in code page 1250";
    // The process id keeps test processes running at the same time on separate keys; the tick
    // count tells apart later runs that get the same id.
    KeyPath = "Software\\KvelaTest\\config-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(GetTickCount64());
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, WidePath().c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KvelaTest");  // only when no other test's key is left
  }
  std::wstring WidePath(const std::string& below = "") const {
    // An empty `below` means the configuration key itself, where some comments are stored. The
    // text is widened byte by byte, so a section name passed here has to be ASCII.
    const std::string path = below.empty() ? KeyPath : KeyPath + "\\" + below;
    return std::wstring(path.begin(), path.end());  // ASCII
  }
  void Open(TConfig& config) const { OpenRegistryConfig(config, HKEY_CURRENT_USER, KeyPath); }
  // The raw type and bytes of a value under the key.
  std::optional<TRegistryData> Raw(const std::string& section, const std::wstring& name) const {
    // A section is a subkey, so a section that does not exist gives nullopt just as a missing
    // value does.
    TRegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, WidePath(section).c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
      return std::nullopt;
    return ReadRegistryData(key.get(), name);
  }

  MemoryFileStore files;
  std::string KeyPath;
};

// Each case pairs a value with the registry type and exact bytes it must produce, so a mistake
// made alike in writing and reading still shows in the raw comparison.
TEST_F(RegistryConfigTest, EveryValueTypeWrittenAndReadBack) {
  struct Case {
    const char* name;
    TConfigValue value;
    DWORD type;
    std::string bytes;
  };
  // The s suffix keeps codes 0 inside the literals, where a plain literal would end at the first.
  // In "multi" each line ends with a code 0 and one more closes the list; the empty middle line
  // therefore puts two zeros in a row before the end of the data. -2 is FE FF FF FF with the low
  // byte first, while the big-endian number keeps the order 12 34 56 78. Literals are split after
  // \xC8 and \xF8 because a following e would be taken into the hex escape.
  const std::vector<Case> cases = {
      {"text", TConfigValue::OfText("\xC8" "esk\xFD text"), REG_SZ, WideBytes(L"\u010Cesk\u00FD text"s + L'\0')},
      {"empty", TConfigValue::OfText(""), REG_SZ, WideBytes(L"\0"s)},
      {"expand", TConfigValue::OfText("%TEMP%\\kvela", TValueKind::ExpandText), REG_EXPAND_SZ,
       WideBytes(L"%TEMP%\\kvela"s + L'\0')},
      {"multi", TConfigValue::OfLines({"prvn\xED", "", "t\xF8" "et\xED"}), REG_MULTI_SZ,
       WideBytes(L"prvn\u00ED"s + L'\0' + L'\0' + L"t\u0159et\u00ED" + L'\0' + L'\0')},
      {"dword", TConfigValue::OfNumber(-2, TValueKind::Number32), REG_DWORD, "\xFE\xFF\xFF\xFF"s},
      {"bigendian", TConfigValue::OfNumber(0x12345678, TValueKind::Number32BigEndian), REG_DWORD_BIG_ENDIAN,
       "\x12\x34\x56\x78"s},
      {"qword", TConfigValue::OfNumber(0x0102030405060708LL, TValueKind::Number64), REG_QWORD,
       "\x08\x07\x06\x05\x04\x03\x02\x01"s},
      {"binary", TConfigValue::OfText("\0\x01\xFE\xFF"s, TValueKind::Binary), REG_BINARY, "\0\x01\xFE\xFF"s},
  };
  {
    TConfig config(files);
    Open(config);
    for (const Case& c : cases) config.Registry()->WriteValue("typy", c.name, c.value);
    // Raw opens the key independently of this object, so the values must have reached the registry
    // by now.
    config.UpdateFile();
  }
  for (const Case& c : cases) {
    const std::optional<TRegistryData> raw = Raw("typy", std::wstring(c.name, c.name + strlen(c.name)));
    ASSERT_TRUE(raw) << c.name;
    EXPECT_EQ(raw->Type, c.type) << c.name;
    EXPECT_EQ(raw->Bytes, c.bytes) << c.name;
  }

  TConfig config(files);
  Open(config);
  const TValueKind kinds[] = {TValueKind::Text,     TValueKind::ExpandText,        TValueKind::MultiText,
                              TValueKind::Number32, TValueKind::Number32BigEndian, TValueKind::Number64,
                              TValueKind::Binary};
  // Eight values times seven kinds make 56 reads, of which exactly eight may succeed. REG_SZ and
  // REG_EXPAND_SZ must not stand in for each other, nor the two 32-bit byte orders.
  for (const Case& c : cases) {
    for (const TValueKind kind : kinds) {
      const std::optional<TConfigValue> read = config.Registry()->ReadValue("typy", c.name, kind);
      if (kind == c.value.Kind)
        EXPECT_EQ(read, c.value) << c.name;
      else
        EXPECT_FALSE(read) << c.name << ": a value of another type reads as absent";
    }
  }
  config.SelectSection("typy");
  EXPECT_EQ(config.ReadString("text", "-"), "\xC8" "esk\xFD text");
  // ReadString does not turn a REG_DWORD into text; the caller gets its default.
  EXPECT_EQ(config.ReadString("dword", "-"), "-");
}

// TConfig's typed operations land in the registry as the registry types of their kinds and read
// back from a fresh open.
TEST_F(RegistryConfigTest, TypedOperationsOfTConfigUseTheirRegistryTypes) {
  {
    TConfig config(files);
    Open(config);
    config.SelectSection("typy");
    config.WriteInteger("integer", -7);
    config.WriteStringAlt("expand", "%TEMP%\\kvela");
    config.WriteMultiline("multi", "prvn\xED\r\n\r\nt\xF8" "et\xED");
    config.WriteIntegerAlt("dword", -2);
    config.WriteIntegerAlt2("bigendian", 0x12345678);
    config.WriteInt64("qword", 0x0102030405060708LL);
    const unsigned char bytes[] = {0, 1, 0xFE, 0xFF};
    config.WriteBuffer("binary", bytes, sizeof bytes);
  }  // saved when destroyed
  // WriteInteger stores its number as text, hence REG_SZ; the binary number types come from the
  // other three integer operations.
  const std::pair<const wchar_t*, DWORD> types[] = {
      {L"integer", REG_SZ}, {L"expand", REG_EXPAND_SZ}, {L"multi", REG_MULTI_SZ}, {L"dword", REG_DWORD},
      {L"bigendian", REG_DWORD_BIG_ENDIAN}, {L"qword", REG_QWORD}, {L"binary", REG_BINARY}};
  for (const auto& [name, type] : types) {
    const std::optional<TRegistryData> raw = Raw("typy", name);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->Type, type);
  }
  // The loop has asserted that this value exists, so the optional may be dereferenced. The bytes
  // prove the order, which the type alone does not: low byte first would be 78 56 34 12.
  EXPECT_EQ(Raw("typy", L"bigendian")->Bytes, "\x12\x34\x56\x78"s);

  TConfig config(files);
  Open(config);
  config.SelectSection("typy");
  EXPECT_EQ(config.ReadInteger("integer", 0), -7);
  EXPECT_EQ(config.ReadStringAlt("expand", ""), "%TEMP%\\kvela");
  // The blank line survives as an empty string in the list, and no line end is added after the
  // last line.
  EXPECT_EQ(config.ReadMultiline("multi", ""), "prvn\xED\r\n\r\nt\xF8" "et\xED");
  EXPECT_EQ(config.ReadIntegerAlt("dword", 0), -2);
  EXPECT_EQ(config.ReadIntegerAlt2("bigendian", 0), 0x12345678);
  EXPECT_EQ(config.ReadInt64("qword", 0), 0x0102030405060708LL);
  unsigned char buffer[4] = {};
  EXPECT_TRUE(config.ReadBuffer("binary", buffer, sizeof buffer));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "\0\x01\xFE\xFF"s);
  EXPECT_EQ(config.ReadIntegerAlt("qword", 5), 5);  // another type reads as absent
}

TEST_F(RegistryConfigTest, ValuesWrittenByOtherProgramsAreRead) {
  TRegistryKey key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WidePath("dirs").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            key.put(), nullptr),
            ERROR_SUCCESS);
  // ASSERT_EQ inside a lambda leaves only the lambda: a failed write fails the test, but the
  // writes after it still run.
  const auto write = [&](const wchar_t* name, DWORD type, const std::string& bytes) {
    ASSERT_EQ(RegSetValueExW(key.get(), name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  };
  write(L"local", REG_SZ, WideBytes(L"C:\\Kvela\u017E"s));  // without its final code 0
  write(L"list", REG_MULTI_SZ, WideBytes(L"a"s + L'\0' + L"b" + L'\0' + L'\0'));
  write(L"none", REG_NONE, "xyz"s);
  write(L"short", REG_DWORD, "\1\0"s);  // a number of the wrong size
  key.reset();

  TConfig config(files);
  Open(config);
  // The key was created as "dirs", so this also checks that section names match without regard to
  // letter case.
  config.SelectSection("DIRS");
  EXPECT_EQ(config.ReadString("local", ""), "C:\\Kvela\x9E");
  EXPECT_EQ(config.Registry()->ReadValue("dirs", "list", TValueKind::MultiText), TConfigValue::OfLines({"a", "b"}));
  // Four values were written but two names are expected: REG_NONE has no matching kind, and
  // "short" holds two bytes where a REG_DWORD needs four.
  Lines names;
  config.Registry()->ReadSection("dirs", names);
  std::sort(names.begin(), names.end());  // Windows lists values in creation order, Wine by name
  EXPECT_EQ(names, (Lines{"list", "local"}));  // types the store does not know are left out
}

TEST_F(RegistryConfigTest, CommentsRoundTripIniRegistryIni) {
  const Lines& text = kCommentedConfigText;
  {
    TConfig config(files);
    Open(config);
    config.Registry()->LoadFromLines(text);
    config.UpdateFile();
  }
  const std::optional<TRegistryData> file = Raw("", L"_comment_$_global");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Type, static_cast<DWORD>(REG_MULTI_SZ));
  // Section comments lie on the configuration key itself under _comment_$_ and the section name; a
  // value's comment lies beside the value, with _$_comment after its name. A value without a
  // comment gets no such entry.
  EXPECT_TRUE(Raw("", L"_comment_$_dirs"));
  EXPECT_TRUE(Raw("dirs", L"local_$_comment"));
  EXPECT_FALSE(Raw("dirs", L"network_$_comment"));

  TConfig config(files);
  Open(config);
  Lines saved;
  config.Registry()->SaveToLines(saved);
  EXPECT_EQ(saved, text);
  config.SelectSection("dirs");
  EXPECT_EQ(config.ReadString("network", ""), "\\\\server\\kvela");

  // Taken over again and written: the registry holds nothing from before.
  config.Registry()->LoadFromLines({"[jiny]", "a=1"});
  config.UpdateFile();
  TConfig again(files);
  Open(again);
  Lines after;
  again.Registry()->SaveToLines(after);
  EXPECT_EQ(after, (Lines{"[jiny]", "a=1"}));
  EXPECT_FALSE(Raw("", L"_comment_$_global"));
}

TEST_F(RegistryConfigTest, LongNamesDeletionsAndProtectedValues) {
  // 2048 characters, the last one outside ASCII, so a name cut short or converted wrongly on
  // either way would not be found again.
  const std::string name2048 = std::string(2047, 'n') + "\x9E";
  TCngValueCipher cipher;
  {
    TConfig config(files);
    Open(config);
    config.UseValueCipher(cipher);
    config.SelectSection("s");
    config.WriteString(name2048, "dlouh\xFD n\xE1zev");
    config.WriteString("gone", "x");
    config.WriteProtected("password", "tajn\xE9 heslo");
    config.SelectSection("erased");
    config.WriteString("k", "v");
    // Puts "gone" and "erased" into the registry first, so that the second UpdateFile has to
    // remove stored entries and not merely forget unsaved ones.
    config.UpdateFile();
    config.Registry()->DeleteKey("s", "gone");
    config.Registry()->EraseSection("erased");
    config.UpdateFile();
  }
  TConfig config(files);
  Open(config);
  config.UseValueCipher(cipher);
  config.SetReadOnly(true);
  config.SelectSection("s");
  EXPECT_EQ(config.ReadString(name2048, ""), "dlouh\xFD n\xE1zev");
  EXPECT_EQ(config.ReadProtected("password"), "tajn\xE9 heslo");
  // Read as ordinary text, the protected value shows its stored form with the $@! prefix;
  // ReadProtected with the same cipher gives back the plain text.
  EXPECT_TRUE(config.ReadString("password", "").starts_with("$@!"));
  EXPECT_EQ(config.ReadString("gone", "none"), "none");
  Lines sections;
  config.Registry()->ReadSections(sections);
  EXPECT_EQ(sections, Lines{"s"});
  EXPECT_FALSE(Raw("s", L"gone"));
}

}  // namespace
