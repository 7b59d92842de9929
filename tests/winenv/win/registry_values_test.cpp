/*
 * Checks reading, probing and listing registry values through names in code page 1250. Each test
 * gets a fresh key, fills it through the wide registry API and reads it back through the narrow
 * functions, so the name conversion is tested in both directions. Data is compared as raw bytes,
 * exactly as it was written.
 */
#include "winenv/win/registry_values.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/win/test_text.h"
#include "support/win/registry_probe.h"
#include "base/win/handles.h"

namespace {

using namespace std::string_literals;

// A key of its own under HKCU\Software\KvelaTest, deleted with everything in it.
class RegistryValuesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 1250u) << "the expected names are in code page 1250";
    // Process id and tick count keep runs apart. The call below also creates the missing parent
    // keys, which is why TearDown tries to remove KvelaTest as well.
    KeyPath = "Software\\KvelaTest\\values-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(GetTickCount64());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, WidePath().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              Key.put(), nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    // The handle goes first: Windows keeps a deleted key until its last handle is closed.
    Key.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, WidePath().c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KvelaTest");  // only when no other test's key is left
  }
  std::wstring WidePath() const { return std::wstring(KeyPath.begin(), KeyPath.end()); }  // ASCII

  // Stores the bytes as they are, so a text needs its closing zero in them already. A failed
  // ASSERT leaves only this helper; the test itself runs on.
  void Write(HKEY key, const std::wstring& name, DWORD type, const std::string& bytes) const {
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }

  std::string KeyPath;
  // Open from SetUp to TearDown; the tests write, create subkeys and list through it.
  TRegistryKey Key;
};

TEST_F(RegistryValuesTest, TypedReadAtAPath) {
  TRegistryKey sub;
  ASSERT_EQ(RegCreateKeyExW(Key.get(), L"Podkl\u00ED\u010D", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.put(), nullptr),
            ERROR_SUCCESS);
  Write(sub.get(), L"text", REG_SZ, WideBytes(L"hodnota"));
  // The s suffix keeps the zero bytes, which a plain literal would lose at the first one. Low byte
  // first, this is 0x2A = 42.
  Write(sub.get(), L"number", REG_DWORD, "\x2A\0\0\0"s);
  // Eight bytes, low byte first: 0x8000000000000001. With both end bits set, a value cut to 32
  // bits would show.
  Write(sub.get(), L"\u010D\u00EDslo", REG_QWORD, "\1\0\0\0\0\0\0\x80"s);
  Write(Key.get(), L"top", REG_BINARY, "\0\xFF"s);
  const std::string sub1250 = KeyPath + "\\Podkl\xED\xE8";

  // The part after the last backslash is the value's name, the rest is its key.
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, sub1250 + "\\text", REG_SZ), WideBytes(L"hodnota"));
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, sub1250 + "\\number", REG_DWORD), "\x2A\0\0\0"s);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, sub1250 + "\\\xE8\xEDslo", REG_QWORD), "\1\0\0\0\0\0\0\x80"s);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, KeyPath + "\\top", REG_BINARY), "\0\xFF"s);
  // Another type, a missing value or key: absent.
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, sub1250 + "\\text", REG_EXPAND_SZ));
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, sub1250 + "\\number", REG_SZ));
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, sub1250 + "\\missing", REG_SZ));
  // A missing key gives the same empty result as a missing value.
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, KeyPath + "\\nokey\\text", REG_SZ));

  // The existence check takes no type, so a number counts as well as a text.
  EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, sub1250 + "\\number"));
  EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, KeyPath + "\\top"));
  EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, sub1250 + "\\missing"));
  EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, KeyPath + "\\nokey\\top"));
}

TEST_F(RegistryValuesTest, ListingsWithLongNames) {
  // Value names of 2,048 characters and beyond; subkey names reach 255 in the registry.
  const std::wstring name2048 = std::wstring(2047, L'v') + L"\u017E";
  // Well past the first long name, so a buffer of just 2,048 characters would not do.
  const std::wstring name5000(5000, L'w');
  const std::wstring subkey255(255, L'k');
  Write(Key.get(), name2048, REG_SZ, WideBytes(L"a"));
  Write(Key.get(), L"kr\u00E1tk\u00E1", REG_DWORD, "\1\0\0\0"s);
  Write(Key.get(), name5000, REG_SZ, WideBytes(L"b"));
  for (const std::wstring& name : {subkey255, std::wstring(L"Sekce \u010D")}) {
    TRegistryKey sub;
    ASSERT_EQ(RegCreateKeyExW(Key.get(), name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.put(), nullptr),
              ERROR_SUCCESS);
  }

  std::vector<std::string> values;
  ASSERT_TRUE(ListRegistryValueNames(Key.get(), values));
  // The registry promises no order of names, so both lists are sorted before comparing.
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<std::string>{"kr\xE1tk\xE1", std::string(2047, 'v') + "\x9E", std::string(5000, 'w')}));

  std::vector<std::string> subkeys;
  ASSERT_TRUE(ListRegistrySubkeys(Key.get(), subkeys));
  std::sort(subkeys.begin(), subkeys.end());
  // Sorting goes by byte value: 'S' (0x53) comes before 'k' (0x6B).
  EXPECT_EQ(subkeys, (std::vector<std::string>{"Sekce \xE8", std::string(255, 'k')}));

  // The long name reads back through the typed read too.
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, KeyPath + "\\" + std::string(2047, 'v') + "\x9E", REG_SZ),
            WideBytes(L"a"));
}

}  // namespace
