#include "winenv/win/registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/win/test_text.h"
#include "base/win/handles.h"

namespace {

using namespace std::string_literals;

constexpr char kDefault[] = "<default>";

// A key of its own under HKCU\Software\KvelaTest for each test, deleted with everything in it.
class RegistryTextTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 1250u) << "the expected texts are in code page 1250";
    KeyPath = L"Software\\KvelaTest\\registry-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(GetTickCount64());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, Key.put(),
                              nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    Key.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, KeyPath.c_str());
    // Only when no other test's key is left in it.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KvelaTest");
  }

  void Write(const wchar_t* name, DWORD type, const std::string& bytes) const {
    ASSERT_EQ(RegSetValueExW(Key.get(), name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }

  std::string Read(const std::string& valueName) const {
    return ReadRegistryText(HKEY_CURRENT_USER, AnsiKeyPath(), valueName, kDefault);
  }
  std::string AnsiKeyPath() const { return std::string(KeyPath.begin(), KeyPath.end()); }  // ASCII only

  std::wstring KeyPath;
  TRegistryKey Key;
};

TEST_F(RegistryTextTest, StringValuesAndOthers) {
  struct Case {
    const wchar_t* name;
    std::string valueName;  // the same name in code page 1250
    DWORD type;
    std::string bytes;
    std::string expected;
  };
  const std::wstring longText(300, L'\u017E');  // "ž" beyond the 256 characters of a short buffer
  const std::wstring veryLongText = std::wstring(5000, L'x') + L"konec";
  const std::vector<Case> cases = {
      {L"Desktop", "Desktop", REG_SZ, WideBytes(L"C:\\Users\\Ji\u0159\u00ED\\Plocha"),
       "C:\\Users\\Ji\xF8\xED\\Plocha"},
      {L"Slo\u017Eka", "Slo\x9E" "ka", REG_SZ, WideBytes(L"\u010Cesk\u00FD n\u00E1zev"), "\xC8" "esk\xFD n\xE1zev"},
      // Stored as written; the environment reference is not expanded.
      {L"Expand", "Expand", REG_EXPAND_SZ, WideBytes(L"%USERPROFILE%\\Plocha"), "%USERPROFILE%\\Plocha"},
      {L"Long", "Long", REG_SZ, WideBytes(longText), std::string(300, '\x9E')},
      {L"VeryLong", "VeryLong", REG_EXPAND_SZ, WideBytes(veryLongText), std::string(5000, 'x') + "konec"},
      // Up to the first code 0; data without a final code 0 is taken whole.
      {L"Embedded", "Embedded", REG_SZ, WideBytes(L"abc"s + L'\0' + L"def"), "abc"},
      {L"Unterminated", "Unterminated", REG_SZ, WideBytes(L"bez nuly", false), "bez nuly"},
      {L"Empty", "Empty", REG_SZ, WideBytes(L""), ""},
      {L"NoData", "NoData", REG_SZ, "", ""},
      // Not string values: the default.
      {L"Number", "Number", REG_DWORD, "\x01\x00\x00\x00"s, kDefault},
      {L"Multi", "Multi", REG_MULTI_SZ, WideBytes(L"a"s + L'\0' + L"b"s + L'\0'), kDefault},
      {L"Binary", "Binary", REG_BINARY, WideBytes(L"text"), kDefault},
      // The key's unnamed value.
      {L"", "", REG_SZ, WideBytes(L"unnamed"), "unnamed"},
  };
  for (const Case& c : cases) Write(c.name, c.type, c.bytes);
  for (const Case& c : cases) EXPECT_EQ(Read(c.valueName), c.expected) << "value [" << c.valueName << "]";
}

TEST_F(RegistryTextTest, MissingValueOrKeyGivesTheDefault) {
  Write(L"Present", REG_SZ, WideBytes(L"here"));
  EXPECT_EQ(Read("Absent"), kDefault);
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, AnsiKeyPath() + "\\Chyb\xED", "Present", "jin\xE1"), "jin\xE1");
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, AnsiKeyPath(), "Present", ""), "here");
  // The default of a missing value is returned as given, also when empty.
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, AnsiKeyPath(), "Absent", ""), "");
}

// A value that grows between the size query and the read: the reader must ask again, never give the
// default or a cut text.
TEST_F(RegistryTextTest, ValueChangingSizeWhileReadIsReadWhole) {
  const std::string shortText = "kr\xE1tk\xFD";
  const std::wstring shortWide = L"kr\u00E1tk\u00FD";
  const std::string longText(4000, 'L');
  const std::wstring longWide(4000, L'L');
  Write(L"Changing", REG_SZ, WideBytes(shortWide));

  std::atomic<bool> stop{false};
  std::thread writer([&] {
    TRegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath.c_str(), 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) return;
    for (bool grow = true; !stop; grow = !grow) {
      const std::string bytes = WideBytes(grow ? longWide : shortWide);
      RegSetValueExW(key.get(), L"Changing", 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                     static_cast<DWORD>(bytes.size()));
    }
  });
  int shortReads = 0;
  int longReads = 0;
  for (int i = 0; i < 500; ++i) {
    const std::string text = Read("Changing");
    if (text == shortText) {
      ++shortReads;
    } else if (text == longText) {
      ++longReads;
    } else {
      ADD_FAILURE() << "read " << text.size() << " characters: [" << text.substr(0, 20) << "...]";
      break;
    }
  }
  stop = true;
  writer.join();
  EXPECT_GT(shortReads + longReads, 0);
}

}  // namespace
