// An administrator's hand-commented KvelaClient.ini under the real KvelaClient.exe: the installation
// of a workstation whose BIN folder is missing, the synchronisation of the same run, and /edit with OK
// each rewrite the file, and each keeps every comment; the Windows profile API reads the written file
// with the values the client wrote.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/scratch_folder.h"
#include "support/win/test_text.h"
#include "support/win/ui_driver.h"

namespace {

constexpr int LocDir = 1002;
constexpr int BitBtn1 = 1009;

std::string ProfileString(const std::wstring& file, const char* section, const char* key) {
  char value[1024] = {};
  GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, Ansi(file).c_str());
  return value;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class CommentedConfigTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(ClientExePath().empty());
    local_ = scratch_.MakeFolder(L"Účetní klient");
    network_ = scratch_.MakeFolder(L"síť\\Kvela");
    exe_ = local_ + L"\\KvelaClient.exe";
    ASSERT_TRUE(CopyFileW(ClientExePath().c_str(), exe_.c_str(), FALSE));
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\KvelaGen.exe", "MZ"));
  }

  void TearDown() override {
    // The installation's desktop shortcuts live in the shared test prefix: leave it as it was.
    wchar_t desktop[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop) == S_OK)
      for (const wchar_t* name : {L"Kvela.lnk", L"Kvela ze site.lnk", L"Kvela.desktop", L"Kvela ze site.desktop"})
        (void)DeleteTree(std::wstring(desktop) + L"\\" + name);
  }

  std::wstring Ini() const { return local_ + L"\\KvelaClient.ini"; }
  std::string IniText() const { return ReadFileBytes(Ini()).value_or("<missing>"); }

  // Every comment of the hand-written file, as the client writes it back: ";" and one blank, or, for
  // a commented-out value, the line itself.
  void ExpectEveryComment(const char* when) {
    const std::string text = IniText();
    for (const std::string& line : writtenComments_) {
      const bool present = Contains(text, "\r\n" + line + "\r\n") || text.rfind(line + "\r\n", 0) == 0;
      EXPECT_TRUE(present) << when << ": \"" << line << "\" missing from\n" << text;
    }
    // Written once: a second write does not add a copy.
    for (const std::string& line : writtenComments_) {
      const size_t first = text.find(line + "\r\n");
      EXPECT_EQ(text.find("\r\n" + line + "\r\n", first + 1), std::string::npos) << when << ": twice \"" << line << "\"";
    }
  }

  // A configuration written by hand, with comments everywhere; the comments are noted for
  // ExpectEveryComment.
  void WriteHandCommentedIni() {
    const std::string localText = Ansi(local_);
    const std::string networkText = Ansi(network_);
    const std::string handWritten =
        "; Konfigurace klienta Kvely - spravuje " + Ansi(L"oddělení IT") + "\r\n"
        "; tel. 1234\r\n"
        "\r\n"
        "; " + Ansi(L"složky") + "\r\n"
        "[dirs]\r\n"
        "# " + Ansi(L"místní složka") + "\r\n"
        "local=" + localText + "\r\n"
        ";local=D:\\" + Ansi(L"Stará") + "\r\n"
        "network = " + networkText + "\r\n"
        "\r\n"
        ";   " + Ansi(L"hlavní program s parametry") + "\r\n"
        "app=KvelaGen.exe /firma\r\n"
        "; " + Ansi(L"na konci sekce") + "\r\n"
        "\r\n"
        "[dates]\r\n"
        "; " + Ansi(L"vyplňuje klient") + "\r\n"
        "kvelaupdate=\r\n"
        "check=2020-01-01\r\n"
        "; " + Ansi(L"poslední řádek") + "\r\n";
    writtenComments_ = {
        "; Konfigurace klienta Kvely - spravuje " + Ansi(L"oddělení IT"),
        "; tel. 1234",
        "; " + Ansi(L"složky"),
        "; " + Ansi(L"místní složka"),
        ";local=D:\\" + Ansi(L"Stará"),
        ";   " + Ansi(L"hlavní program s parametry"),
        "; " + Ansi(L"na konci sekce"),
        "; " + Ansi(L"vyplňuje klient"),
        "; " + Ansi(L"poslední řádek"),
    };
    ASSERT_TRUE(WriteFileBytes(Ini(), handWritten));
  }

  // A start with no BIN folder: it installs the client (which writes the configuration), then
  // synchronises (which writes the dates).
  void InstallAndSynchronise() {
    RunningProcess run = StartProgram({exe_, {L"/useerrorlevel"}, local_});
    ASSERT_TRUE(run.Started()) << run.StartError();
    ASSERT_TRUE(run.WaitForExit(60000));
    EXPECT_EQ(run.ExitCode(), 0u);
  }

  // /edit, answered with OK: it installs again with the same entries.
  void EditWithOk() {
    RunningProcess edit = StartProgram({exe_, {L"/edit"}, local_});
    ASSERT_TRUE(edit.Started()) << edit.StartError();
    HWND dialog = WaitForTopWindow({edit.Id(), kDialogClass, std::wstring(L"Adresáře Kvely")}, 20000);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowText(GetDlgItem(dialog, LocDir)), local_);
    ASSERT_TRUE(PressButton(dialog, BitBtn1));
    ASSERT_TRUE(edit.WaitForExit(30000));
    EXPECT_EQ(edit.ExitCode(), 2u);
  }

  ScratchFolder scratch_{L"kvela-comments"};
  std::wstring local_, network_, exe_;
  std::vector<std::string> writtenComments_;
};

TEST_F(CommentedConfigTest, CommentsSurviveInstallationSynchronisationAndEdit) {
  const std::string localText = Ansi(local_);
  const std::string networkText = Ansi(network_);
  WriteHandCommentedIni();
  if (HasFatalFailure()) return;
  InstallAndSynchronise();
  if (HasFatalFailure()) return;
  EXPECT_EQ(ReadFileBytes(local_ + L"\\BIN\\KvelaGen.exe"), std::optional<std::string>("MZ")) << "no synchronisation";
  ExpectEveryComment("after installation and synchronisation");
  EXPECT_EQ(ProfileString(Ini(), "dirs", "local"), localText);
  EXPECT_EQ(ProfileString(Ini(), "dirs", "network"), networkText);
  EXPECT_EQ(ProfileString(Ini(), "dirs", "app"), "KvelaGen.exe /firma");
  EXPECT_EQ(ProfileString(Ini(), "dates", "check"), Today());
  EXPECT_EQ(ProfileString(Ini(), "dates", "kvelaupdate"), "");
  EXPECT_EQ(ProfileString(Ini(), "dates", "skip"), "");
  const std::string afterSync = IniText();

  // /edit with OK installs again with the same entries.
  EditWithOk();
  if (HasFatalFailure()) return;
  ExpectEveryComment("after /edit");
  EXPECT_NE(IniText(), afterSync) << "/edit did not write the configuration";
  EXPECT_EQ(ProfileString(Ini(), "dirs", "local"), localText);
  EXPECT_EQ(ProfileString(Ini(), "dirs", "app"), "KvelaGen.exe /firma");
  EXPECT_EQ(ProfileString(Ini(), "dates", "check"), "");
}

TEST_F(CommentedConfigTest, NotepadsUtf8FileStaysUtf8AndKeepsItsLetters) {
  // Notepad saves UTF-8 with the byte-order mark. The client finds its [dirs] section, synchronises,
  // and writes the file back as UTF-8 with the mark; the profile API reads the same Czech values.
  const std::string handWritten = "\xEF\xBB\xBF; " + Utf8(L"Účetní stanice") + "\r\n[dirs]\r\nlocal=" + Utf8(local_) +
                                  "\r\nnetwork=" + Utf8(network_) + "\r\napp=KvelaGen.exe\r\n[dates]\r\ncheck=2020-01-01\r\n";
  ASSERT_TRUE(WriteFileBytes(Ini(), handWritten));
  scratch_.MakeFolder(L"Účetní klient\\BIN");
  RunningProcess run = StartProgram({exe_, {L"/useerrorlevel"}, local_});
  ASSERT_TRUE(run.Started()) << run.StartError();
  ASSERT_TRUE(run.WaitForExit(60000));
  EXPECT_EQ(run.ExitCode(), 0u) << "the configuration was not found";
  const std::string text = IniText();
  // The comment directly above the first header stays above it, after the empty lines of the layout.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF\r\n\r\n; " + Utf8(L"Účetní stanice") + "\r\n[dirs]\r\n", 0), 0u) << text;
  EXPECT_TRUE(Contains(text, "\r\nlocal=" + Utf8(local_) + "\r\n")) << text;
  EXPECT_TRUE(Contains(text, "\r\ncheck=" + Today() + "\r\n")) << text;
  EXPECT_EQ(ProfileString(Ini(), "dirs", "local"), Ansi(local_));
  EXPECT_EQ(ProfileString(Ini(), "dirs", "network"), Ansi(network_));
  EXPECT_EQ(ProfileString(Ini(), "dates", "check"), Today());
}

}  // namespace
