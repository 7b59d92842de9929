// KvelaClient.exe started from a folder without a configuration beside it, while another one stands at
// C:\KvelaClient\KvelaClient.ini: that one is used only when nobody but its owner may write it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "client_workstation.h"
#include "support/win/file_security.h"
#include "support/win/test_text.h"
#include "support/win/ui_driver.h"

namespace {

const std::wstring FallbackFolder = L"C:\\KvelaClient";
const std::wstring FallbackIni = L"C:\\KvelaClient\\KvelaClient.ini";

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The fallback folder belongs to the test prefix: the test leaves it as it found it.
class FallbackConfigTest : public ClientWorkstationTest {
protected:
  FallbackConfigTest() : ClientWorkstationTest(L"kvela-fallback") {}

  void SetUp() override {
    ClientWorkstationTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(Exists(FallbackIni)) << "a configuration already stands at the fallback";
    createdFolder_ = CreateDirectoryW(FallbackFolder.c_str(), nullptr) != FALSE;
    ASSERT_TRUE(createdFolder_ || GetLastError() == ERROR_ALREADY_EXISTS);
    // Up to date: a start that uses it ends with 0 at once and writes nothing.
    ASSERT_TRUE(WriteFileBytes(bin_ + L"\\KvelaGen.exe", "MZ main"));
    ASSERT_TRUE(WriteFileBytes(FallbackIni, "[dirs]\r\nlocal=" + Ansi(local_) + "\r\nnetwork=" + Ansi(network_) +
                                                "\r\napp=KvelaGen.exe\r\n[dates]\r\nkvelaupdate=\r\ncheck=" + Today() +
                                                "\r\nskip=\r\n"));
  }
  void TearDown() override {
    EXPECT_TRUE(DeleteTree(FallbackIni));
    if (createdFolder_) {
      EXPECT_TRUE(RemoveDirectoryW(FallbackFolder.c_str()));
    }
  }

  // Runs the client with /useerrorlevel; closes the setup dialog when it comes, as a user who has no
  // configuration to give would.
  int Run(bool expectDialog) {
    RunningProcess process = StartProgram({exe_, {L"/useerrorlevel"}, local_});
    EXPECT_TRUE(process.Started()) << process.StartError();
    if (expectDialog) {
      HWND dialog = WaitForTopWindow({process.Id(), kDialogClass, std::wstring(L"Adresáře Kvely")}, 20000);
      EXPECT_NE(dialog, nullptr) << "no setup dialog";
      if (dialog != nullptr) PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    return ExitCodeOf(process, process.WaitForExit(30000));
  }

  bool createdFolder_ = false;
};

TEST_F(FallbackConfigTest, IsUsedOnlyWhenNobodyButItsOwnerMayWriteIt) {
  struct Case {
    const char* name;
    const wchar_t* sddl;
    int exitCode;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"administrators and system write, users read", L"D:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;FRFX;;;BU)", 0, {}},
      {"Everyone may write", L"D:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;0x1301bf;;;WD)", 2,
       {"Configuration not used, others may write it: \"C:\\KvelaClient\\KvelaClient.ini\" <> \"S-1-1-0\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SetFileSecurity(FallbackIni, c.sddl));
    const std::string before = ReadFileBytes(FallbackIni).value_or("");
    EXPECT_EQ(Run(c.exitCode == 2), c.exitCode);
    EXPECT_EQ(LogTexts(local_ + L"\\KvelaClient.log"), c.log);
    EXPECT_TRUE(ReadFileBytes(FallbackIni).value_or("") == before) << "left as it was";
    EXPECT_FALSE(Exists(local_ + L"\\KvelaClient.ini")) << "nothing installed";
    (void)DeleteTree(local_ + L"\\KvelaClient.log");
  }
}

}  // namespace
