#include "winenv/win/windows_version.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/win/scratch_folder.h"
#include "support/win/self_child.h"
#include "support/win/test_text.h"
#include "text/win/ansi.h"
#include "base/win/handles.h"
#include "winenv/win/shell_links.h"
#include "winenv/win/windows_version_facts.h"
#include "winenv/windows_version.h"

namespace {

constexpr wchar_t kReportVariable[] = L"KVELA_TEST_VERSION_REPORT";
constexpr wchar_t kProductOptions[] = L"System\\CurrentControlSet\\Control\\ProductOptions";
constexpr char kWindowsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr char kWindowsNTKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion";

// The version the kernel reports, read here on its own.
TWindowsVersionNumber RtlVersion() {
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto function = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (function == nullptr || function(&info) != 0) return {};
  return {info.dwMajorVersion, info.dwMinorVersion};
}

std::wstring ProductType() {
  wchar_t text[256] = {};
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kProductOptions, L"ProductType", RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS)
    return std::wstring();
  return text;
}

// Puts a value of a key back as it was (or removes it when there was none) at the end of a test.
class ValueRestorer {
public:
  ValueRestorer(HKEY root, const wchar_t* keyPath, const wchar_t* name) : Name(name) {
    if (RegOpenKeyExW(root, keyPath, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, Key.put()) != ERROR_SUCCESS) return;
    DWORD size = 0;
    if (RegQueryValueExW(Key.get(), name, nullptr, &Type, nullptr, &size) != ERROR_SUCCESS) return;
    Data.resize(size);
    Existed = RegQueryValueExW(Key.get(), name, nullptr, &Type, Data.data(), &size) == ERROR_SUCCESS;
    Data.resize(size);
  }
  ValueRestorer(const ValueRestorer&) = delete;
  ValueRestorer& operator=(const ValueRestorer&) = delete;
  ~ValueRestorer() {
    if (!Key.valid()) return;
    if (Existed) {
      RegSetValueExW(Key.get(), Name.c_str(), 0, Type, Data.data(), static_cast<DWORD>(Data.size()));
    } else {
      RegDeleteValueW(Key.get(), Name.c_str());
    }
  }
  [[nodiscard]] bool Set(const std::wstring& text) const {
    return Key.valid() && RegSetValueExW(Key.get(), Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

private:
  std::wstring Name;
  TRegistryKey Key;
  DWORD Type = 0;
  std::vector<BYTE> Data;
  bool Existed = false;
};

TEST(WindowsVersion, ClassOfThisSystem) {
  const TWindowsVersionFacts facts = QueryWindowsVersionFacts();
  EXPECT_EQ(facts.Platform, TWindowsPlatform::NT);
  const TWindowsVersionNumber rtl = RtlVersion();
  EXPECT_EQ(facts.Version, rtl) << facts.Version.Major << "." << facts.Version.Minor << " against " << rtl.Major
                                << "." << rtl.Minor;
  const std::string productType = WideToAnsi(ProductType());
  EXPECT_EQ(facts.Server, _stricmp(productType.c_str(), "ServerNT") == 0 || _stricmp(productType.c_str(), "LanmanNT") == 0)
      << productType;

  const uint8_t versionClass = WindowsVersionClass();
  EXPECT_EQ(versionClass, ClassifyWindowsVersion(facts));
  EXPECT_EQ(ComputeWindowsVersionClass(), versionClass);
  // Every system a 64-bit program runs on is XP or later.
  EXPECT_GE(versionClass, wvWindowsXP);
  EXPECT_EQ(WindowsCurrentVersionKey(), kWindowsKey);
}

// The file version as the loaded module's own version resource holds it, found by its signature.
uint32_t ResourceFileVersion(HMODULE module) {
  const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16) /* RT_VERSION */);
  if (resource == nullptr) return 0;
  const HGLOBAL loaded = LoadResource(module, resource);
  const auto* data = static_cast<const unsigned char*>(LockResource(loaded));
  const DWORD size = SizeofResource(module, resource);
  if (data == nullptr) return 0;
  for (DWORD offset = 0; offset + 12 <= size; offset += 4) {
    DWORD word = 0;
    std::memcpy(&word, data + offset, sizeof word);
    if (word != 0xFEEF04BD) continue;
    DWORD mostSignificant = 0;
    std::memcpy(&mostSignificant, data + offset + 8, sizeof mostSignificant);
    return mostSignificant;
  }
  return 0;
}

TEST(WindowsVersion, KernelFileVersionOfTheLoadedKernel) {
  const uint32_t expected = ResourceFileVersion(GetModuleHandleW(L"kernel32.dll"));
  ASSERT_NE(expected, 0u);
  EXPECT_EQ(KernelFileVersion(), expected) << std::hex << KernelFileVersion() << " against " << expected;
}

// Not a test of its own: WindowsVersion.ClassOfEachReportedSystem runs a copy of this program with
// another reported Windows version and reads what it wrote.
TEST(WindowsVersionChild, DISABLED_ReportsClassAndKey) {
  wchar_t report[MAX_PATH * 2] = {};
  ASSERT_NE(GetEnvironmentVariableW(kReportVariable, report, MAX_PATH * 2), 0u)
      << "started by WindowsVersion.ClassOfEachReportedSystem";
  const std::string text = std::to_string(WindowsVersionClass()) + "\n" + WindowsCurrentVersionKey() + "\n";
  ASSERT_TRUE(WriteFileBytes(report, text));
}

// Wine reports the Windows version that its per-program setting names, through the version query and
// RtlGetVersion alike, the way each of those systems does; a copy of this program under a name of its
// own gets the setting, so that nothing else is affected.
class ReportedSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::wstring name = L"kvela-version-probe-" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    Probe = Scratch.Join(name);
    ASSERT_TRUE(CopyFileW(SelfPath().c_str(), Probe.c_str(), FALSE));
    Report = Scratch.Join(L"report.txt");
    AppDefaults = L"Software\\Wine\\AppDefaults\\" + name;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, AppDefaults.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              AppKey.put(), nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    AppKey.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, AppDefaults.c_str());
  }

  // The class and the key that the probe computes when Wine reports the given version.
  std::string RunAs(const std::wstring& wineVersion) {
    const std::string bytes = WideBytes(wineVersion);
    if (RegSetValueExW(AppKey.get(), L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size())) != ERROR_SUCCESS)
      return "<setting not written>";
    DeleteFileW(Report.c_str());
    const SelfChildResult probe = RunSelfChild(
        {L"WindowsVersionChild.DISABLED_ReportsClassAndKey", {L"--gtest_brief=1"}, {{kReportVariable, Report}},
         Scratch.Path(), Probe},
        60000);
    if (!probe.Started) return "<not started: " + std::to_string(probe.StartError) + ">";
    if (!probe.Ended) return "<still running>";
    const std::optional<std::string> text = ReadFileBytes(Report);
    return text ? *text : "<no report, exit code " + std::to_string(probe.ExitCode) + ">";
  }

  ScratchFolder Scratch;
  std::wstring Probe;
  std::wstring Report;
  std::wstring AppDefaults;
  TRegistryKey AppKey;
};

struct SystemCase {
  const wchar_t* wineVersion;
  const wchar_t* productType;  // nullptr: as the prefix has it
  int expectedClass;
};

std::string Expected(const SystemCase& c) {
  const bool nt = c.expectedClass >= 6 && c.expectedClass <= 10;
  return std::to_string(c.expectedClass) + "\n" + (nt ? kWindowsNTKey : kWindowsKey) + "\n";
}

TEST_F(ReportedSystemTest, ClassAndKeyOfEachReportedSystem) {
  ASSERT_FALSE(IsServerProductType(WideToAnsi(ProductType()))) << "the prefix is expected to be a workstation";
  const std::vector<SystemCase> cases = {
      {L"win95", nullptr, 1},
      {L"win98", nullptr, 4},  // service text " A "; Wine's kernel32 is not ME's 4.90
      {L"winme", nullptr, 5},
      {L"nt351", nullptr, 8},
      {L"nt40", nullptr, 9},
      {L"win2k", nullptr, 10},
      {L"winxp", nullptr, 11},
      {L"win2003", nullptr, 12},
      {L"vista", nullptr, 13},
      {L"win7", nullptr, 15},
      {L"win8", nullptr, 17},
      {L"win81", nullptr, 19},  // the version query says 6.2 to a program without a manifest
      {L"win10", nullptr, 21},  // likewise; RtlGetVersion tells 10.0
      {L"win31", nullptr, 0},   // Win32s
  };
  for (const SystemCase& c : cases) {
    EXPECT_EQ(RunAs(c.wineVersion), Expected(c)) << WideToAnsi(c.wineVersion);
  }
}

TEST_F(ReportedSystemTest, ServerByProductType) {
  const ValueRestorer productType(HKEY_LOCAL_MACHINE, kProductOptions, L"ProductType");
  const std::vector<SystemCase> cases = {
      {L"win10", L"ServerNT", 22}, {L"win10", L"LANMANNT", 22}, {L"win81", L"servernt", 20},
      {L"win7", L"LanmanNT", 16},  {L"vista", L"ServerNT", 14}, {L"win2k", L"ServerNT", 10},
      {L"win10", L"WinNT", 21},    {L"win10", L"Server", 21},
  };
  for (const SystemCase& c : cases) {
    ASSERT_TRUE(productType.Set(c.productType));
    EXPECT_EQ(RunAs(c.wineVersion), Expected(c)) << WideToAnsi(c.wineVersion) << " " << WideToAnsi(c.productType);
  }
}

}  // namespace
