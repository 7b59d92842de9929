// KvelaLocalUpdateRequire.exe run for real: its message box is read and answered the way a user
// would, and the marker it leaves is checked byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/win/closed_folder.h"
#include "support/win/message_box_icon.h"
#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/scratch_folder.h"
#include "support/win/test_text.h"
#include "support/win/ui_driver.h"

namespace {

constexpr wchar_t kToolName[] = L"KvelaLocalUpdateRequire.exe";
constexpr wchar_t kMarkerName[] = L"KvelaLocalUpdateRequire.txt";
constexpr wchar_t kDoneText[] = L"Na klientech bude nyní vynucena aktualizace všech souborů";
constexpr wchar_t kFailedText[] =
    L"Nelze aktualizovat příznak vynucení aktualizace.\r\nNa klientech NEBUDE vynucena aktualizace souborů !";

// How the test answers the box: a click on OK, or the command a dialog gets from its OK button.
enum class Answer { ClickOk, CommandOk };

// What the tool showed and how it ended.
struct ToolRun {
  std::wstring Caption;
  std::wstring Text;
  std::vector<ButtonInfo> Buttons;
  StandardIcon Icon = StandardIcon::Unknown;
  bool HasOwner = false;
  std::optional<DWORD> ExitCode;
};

std::string Narrow(const std::wstring& text) {
  std::string result;
  for (const wchar_t c : text) result += c < 0x80 ? static_cast<char>(c) : '?';
  return result;
}


std::wstring Formatted(const SYSTEMTIME& time, bool date) {
  wchar_t buffer[256] = {};
  const int length = date ? GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, buffer, 256)
                          : GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer, 256);
  return length > 0 ? std::wstring(buffer) : std::wstring();
}

// Every line the tool may have written between the two moments, one per second.
std::vector<std::string> LinesBetween(SYSTEMTIME from, const SYSTEMTIME& to) {
  from.wMilliseconds = 0;
  FILETIME first{}, last{};
  SystemTimeToFileTime(&from, &first);
  SystemTimeToFileTime(&to, &last);
  ULARGE_INTEGER at{{first.dwLowDateTime, first.dwHighDateTime}};
  const ULARGE_INTEGER end{{last.dwLowDateTime, last.dwHighDateTime}};
  std::vector<std::string> lines;
  for (; at.QuadPart <= end.QuadPart; at.QuadPart += 10'000'000) {
    const FILETIME moment{at.LowPart, at.HighPart};
    SYSTEMTIME time{};
    FileTimeToSystemTime(&moment, &time);
    lines.push_back(Ansi(Formatted(time, true) + L" " + Formatted(time, false)) + "\r\n");
  }
  return lines;
}

class MarkerToolTest : public ::testing::Test {
 protected:
  // A copy of the built tool in the folder, as an administrator puts it into the network folder.
  std::wstring InstallTool(const std::wstring& folder) {
    const std::wstring tool = folder + L"\\" + kToolName;
    EXPECT_TRUE(CopyFileW(MarkerToolExePath().c_str(), tool.c_str(), FALSE))
        << "copy of " << Narrow(MarkerToolExePath()) << " failed, error " << GetLastError();
    return tool;
  }

  // Starts the tool, reads its message box, presses OK and waits for the end.
  static ToolRun RunAndConfirm(const std::wstring& tool, const std::wstring& folder,
                               Answer answer = Answer::ClickOk) {
    ToolRun run;
    RunningProcess process = StartProgram({tool, {}, folder});
    EXPECT_TRUE(process.Started()) << "error " << process.StartError();
    if (!process.Started()) return run;
    const HWND box = WaitForTopWindow({process.Id(), kDialogClass, std::nullopt}, 20000);
    EXPECT_NE(box, nullptr) << "no message box appeared";
    if (box == nullptr) return run;
    (void)WaitForMessageBoxTexts(box, 20000);
    run.Caption = WindowText(box);
    run.Text = MessageBoxText(box);
    run.Buttons = FindButtons(box);
    run.Icon = MessageBoxIcon(box);
    run.HasOwner = GetWindow(box, GW_OWNER) != nullptr;
    const auto ok = std::find_if(run.Buttons.begin(), run.Buttons.end(),
                                 [](const ButtonInfo& b) { return b.Text == L"OK"; });
    EXPECT_NE(ok, run.Buttons.end()) << "no OK button";
    if (ok == run.Buttons.end()) return run;
    EXPECT_TRUE(answer == Answer::ClickOk ? ClickButton(ok->Handle) : PressButton(box, ok->Id));
    EXPECT_TRUE(WaitForWindowGone(box, 10000)) << "the box stayed after OK";
    EXPECT_TRUE(process.WaitForExit(10000)) << "the tool did not end after OK";
    run.ExitCode = process.ExitCode();
    return run;
  }

  static void ExpectSingleOkBox(const ToolRun& run) {
    EXPECT_EQ(run.Caption, L"KvelaClient");
    EXPECT_FALSE(run.HasOwner);
    ASSERT_EQ(run.Buttons.size(), 1u);
    EXPECT_EQ(run.Buttons[0].Text, L"OK");
    EXPECT_EQ(run.Buttons[0].Id, IDOK);
    EXPECT_EQ(run.ExitCode, std::optional<DWORD>(0));
  }

  ScratchFolder scratch_{L"marker-tool"};
};

TEST_F(MarkerToolTest, WritesTheMarkerNextToItselfAndConfirms) {
  // A folder name with letters of code page 1250 only, as Czech offices name them.
  const std::wstring folder = scratch_.MakeFolder(L"Účetní složka\\Klient ERP");
  const std::wstring tool = InstallTool(folder);

  SYSTEMTIME before{}, after{};
  GetLocalTime(&before);
  const ToolRun run = RunAndConfirm(tool, scratch_.Path());
  GetLocalTime(&after);

  ExpectSingleOkBox(run);
  EXPECT_EQ(run.Text, kDoneText);
  EXPECT_EQ(run.Icon, StandardIcon::Information) << StandardIconName(run.Icon);

  const std::optional<std::string> marker = ReadFileBytes(folder + L"\\" + kMarkerName);
  ASSERT_TRUE(marker.has_value()) << "no marker next to the tool";
  // One line in the system's date and time formats, CR LF, nothing before or after it.
  EXPECT_TRUE(std::regex_match(*marker, std::regex("[0-9][0-9. /-]*[0-9] [0-9]{1,2}:[0-9]{2}:[0-9]{2}\r\n")))
      << *marker;
  const std::vector<std::string> possible = LinesBetween(before, after);
  EXPECT_NE(std::find(possible.begin(), possible.end(), *marker), possible.end())
      << *marker << " is not the time of the run, e.g. " << possible.front();
  EXPECT_EQ(FolderEntryNames(folder), (std::vector<std::wstring>{kToolName, kMarkerName}));
}

TEST_F(MarkerToolTest, ReplacesAnOldMarkerAsAWhole) {
  const std::wstring tool = InstallTool(scratch_.Path());
  const std::wstring markerPath = scratch_.Join(kMarkerName);
  // Longer than any new line and not even text: nothing of it may survive.
  std::string old(3000, '\xE8');
  old.replace(0, 4, "\xEF\xBB\xBF" "x");
  ASSERT_TRUE(WriteFileBytes(markerPath, old + "\r\n2. line\r\n"));

  for (const Answer answer : {Answer::ClickOk, Answer::CommandOk}) {
    const int runNo = answer == Answer::ClickOk ? 1 : 2;
    const ToolRun run = RunAndConfirm(tool, scratch_.Path(), answer);
    ExpectSingleOkBox(run);
    EXPECT_EQ(run.Text, kDoneText) << "run " << runNo;
    const std::optional<std::string> marker = ReadFileBytes(markerPath);
    ASSERT_TRUE(marker.has_value());
    EXPECT_LT(marker->size(), 64u) << "run " << runNo;
    EXPECT_TRUE(std::regex_match(*marker, std::regex("[0-9][^\r\n]*[0-9]\r\n"))) << "run " << runNo << ": " << *marker;
    EXPECT_EQ(FolderEntryNames(scratch_.Path()), (std::vector<std::wstring>{kToolName, kMarkerName})) << "run " << runNo;
  }
}

TEST_F(MarkerToolTest, LockedMarkerStaysAndTheFailureIsShown) {
  const std::wstring tool = InstallTool(scratch_.Path());
  const std::wstring markerPath = scratch_.Join(kMarkerName);
  const std::string old = "1.1.2020 10:00:00\r\n";
  ASSERT_TRUE(WriteFileBytes(markerPath, old));

  ToolRun run;
  {
    // Held open without sharing, as a client reading the marker at that moment might hold it.
    const TKernelHandle lock = OpenWithoutSharing(markerPath);
    ASSERT_TRUE(lock) << "error " << GetLastError();
    run = RunAndConfirm(tool, scratch_.Path());
  }

  ExpectSingleOkBox(run);
  EXPECT_EQ(run.Text, kFailedText);
  EXPECT_EQ(run.Icon, StandardIcon::Error) << StandardIconName(run.Icon);
  EXPECT_EQ(ReadFileBytes(markerPath), std::optional<std::string>(old));
  EXPECT_EQ(FolderEntryNames(scratch_.Path()), (std::vector<std::wstring>{kToolName, kMarkerName}))
      << "a temporary file was left behind";
}

// A share where the administrator may change the marker but not create files. Clients scan the
// share: the marker is written in its place, and no other file ever appears beside it, not even for
// a moment.
TEST_F(MarkerToolTest, ShareThatRefusesNewFilesGetsTheMarkerInPlace) {
  const std::wstring share = scratch_.MakeFolder(L"share");
  const std::wstring tool = InstallTool(share);
  const std::wstring markerPath = share + L"\\" + kMarkerName;
  ASSERT_TRUE(WriteFileBytes(markerPath, "1.1.2020 10:00:00\r\n"));
  const ClosedFolder closed(share);
  ASSERT_TRUE(closed.RefusesNewFiles()) << ClosedFolder::Requirement();

  const ToolRun run = RunAndConfirm(tool, share);
  ExpectSingleOkBox(run);
  EXPECT_EQ(run.Text, kDoneText);
  const std::optional<std::string> marker = ReadFileBytes(markerPath);
  ASSERT_TRUE(marker.has_value());
  EXPECT_NE(*marker, "1.1.2020 10:00:00\r\n");
  EXPECT_TRUE(std::regex_match(*marker, std::regex("[0-9][^\r\n]*[0-9]\r\n"))) << *marker;
  EXPECT_EQ(FolderEntryNames(share), (std::vector<std::wstring>{kToolName, kMarkerName}));
}

}  // namespace
