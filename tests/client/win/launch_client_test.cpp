// RunLocalClient and RunNetworkClient start a stand-in main program (this test program, copied as
// KvelaGen.exe) that records its command line and working folder; failures are read from the
// message box the way a user sees it, by a watcher thread that also answers the box.
#include "client/start/win/launch_client.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/core/client_state.h"
#include "support/wait.h"
#include "support/win/message_box_icon.h"
#include "support/win/scratch_folder.h"
#include "support/win/self_child.h"
#include "support/win/ui_driver.h"
#include "text/win/ansi.h"

namespace {

constexpr wchar_t kReportVariable[] = L"KVELA_LAUNCH_REPORT";
// A started stand-in reports within this time.
constexpr std::chrono::milliseconds kStandInReportTime{1500};

// Not a test of its own: the main program the tests below start.
TEST(LaunchClientChild, DISABLED_Record) {
  wchar_t report[4096] = {};
  ASSERT_NE(GetEnvironmentVariableW(kReportVariable, report, 4096), 0u) << "started by a launcher test";
  wchar_t folder[32768];
  const DWORD length = GetCurrentDirectoryW(32768, folder);
  const std::string text = "cmd=" + WideToUtf8(GetCommandLineW()) + "\ncwd=" +
                           WideToUtf8(std::wstring(folder, length)) + "\nended\n";
  ASSERT_TRUE(WriteFileBytes(report, text));
}

// Answers every box this process shows while it lives, as a user would, and remembers each.
class BoxWatcher {
public:
  BoxWatcher() : Thread([this] { Watch(); }) {}
  ~BoxWatcher() { Stop(); }
  BoxWatcher(const BoxWatcher&) = delete;
  BoxWatcher& operator=(const BoxWatcher&) = delete;

  std::vector<ShownBox> Seen() {
    Stop();
    return Boxes;
  }

private:
  void Stop() {
    Stopping = true;
    if (Thread.joinable()) Thread.join();
  }
  // Every box of this process is read and answered until the test stops the watch.
  void Watch() {
    (void)WaitUntil(
        [this] {
          for (HWND box : FindTopWindows({GetCurrentProcessId(), kDialogClass, std::nullopt})) {
            Boxes.push_back(ReadShownBox(box));
            (void)PressButton(box, IDOK);
            (void)WaitForWindowGone(box, 5000);
          }
          return Stopping.load();
        },
        std::chrono::minutes(5), std::chrono::milliseconds(30));
  }

  std::vector<ShownBox> Boxes;
  std::atomic<bool> Stopping{false};
  std::thread Thread;
};

// The stand-in's environment, set while a launcher runs.
class ChildEnvironment {
public:
  explicit ChildEnvironment(const std::wstring& report)
      : scope_(L"LaunchClientChild.DISABLED_Record", {{kReportVariable, report}}) {}

private:
  SelfChildEnvironment scope_;
};

// The waits of a start, a tenth as long.
TProcessTiming ShortWaits() {
  TProcessTiming timing;
  timing.Sleep = [](unsigned long milliseconds) { Sleep(milliseconds / 10); };
  timing.MillisecondsOfDay = [] { return 0u; };
  return timing;
}

std::string ReportValue(const std::string& report, const std::string& key) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return "<no " + key + ">";
}

std::string WaitForReport(const std::wstring& report) {
  std::string text;
  (void)WaitUntil(
      [&] {
        text = ReadFileBytes(report).value_or("");
        return text.find("ended\n") != std::string::npos;
      },
      std::chrono::seconds(20), std::chrono::milliseconds(50));
  return text;
}

std::wstring WithoutTrailingBackslash(std::wstring path) {
  if (path.ends_with(L'\\')) path.pop_back();
  return path;
}

enum class Launcher { Local, Network };

int Launch(Launcher launcher, const std::wstring& folder, const std::string& appCommand, bool useErrorLevel,
           bool installedElsewhere = false) {
  TClientState state;
  state.InstalledElsewhere = installedElsewhere;
  return launcher == Launcher::Local
             ? RunLocalClient(state, WideToAnsi(folder), appCommand, useErrorLevel, ShortWaits())
             : RunNetworkClient(state, WideToAnsi(folder), appCommand, useErrorLevel, ShortWaits());
}

class LaunchClientTest : public testing::Test {
protected:
  void SetUp() override {
    Bin = Scratch.MakeFolder(L"Účetní klient\\BIN");
    Network = Scratch.MakeFolder(L"síť\\Kvela") + L"\\";  // configured with a trailing backslash
    ASSERT_TRUE(CopyFileW(SelfPath().c_str(), (Bin + L"\\KvelaGen.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(SelfPath().c_str(), (Network + L"KvelaGen.exe").c_str(), FALSE));
  }

  std::wstring NewReport() { return Scratch.Join(L"report-" + std::to_wstring(++Reports) + L".txt"); }

  ScratchFolder Scratch;
  std::wstring Bin, Network;
  int Reports = 0;
};

struct StartCase {
  Launcher launcher;
  std::string appCommand;
  std::wstring program;     // the path the main program was started as
  std::wstring parameters;  // as the started program sees them after its path
  int exitCode;
};

TEST_F(LaunchClientTest, StartsTheMainProgramInItsFolder) {
  const std::vector<StartCase> cases = {
      {Launcher::Local, "KvelaGen.exe", Bin + L"\\KvelaGen.exe", L"", 0},
      {Launcher::Local, "KvelaGen.exe  /db=\"C:\\Data x\" -\xE8", Bin + L"\\KvelaGen.exe",
       L" /db=\"C:\\Data x\" -č", 0},
      // No doubled backslash although the folder ends in one.
      {Launcher::Network, "KvelaGen.exe /net", Network + L"KvelaGen.exe", L" /net", 1},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.appCommand);
    const std::wstring folder = c.launcher == Launcher::Local ? Bin : Network;
    const std::wstring report = NewReport();
    BoxWatcher boxes;
    int exitCode = -1;
    {
      const ChildEnvironment environment(report);
      exitCode = Launch(c.launcher, folder, c.appCommand, false);
    }
    EXPECT_EQ(exitCode, c.exitCode);
    const std::string text = WaitForReport(report);
    EXPECT_EQ(ReportValue(text, "cmd"), WideToUtf8(L"\"" + c.program + L"\"" + c.parameters));
    EXPECT_EQ(ReportValue(text, "cwd"), WideToUtf8(WithoutTrailingBackslash(folder)));
    EXPECT_TRUE(boxes.Seen().empty());
  }
}

struct FailureCase {
  Launcher launcher;
  std::string appCommand;
  std::wstring text;  // the message before the command
  std::wstring shownCommand;
  int exitCode;
};

TEST_F(LaunchClientTest, FailedStartTellsTheUserAndKeepsTheExitCode) {
  const std::wstring tryAgain =
      L"Zkuste to znovu, případně můžete zkusit spustit přes zástupce dávky, to by projít mělo. Pokud nikoli, bude "
      L"potřeba Kvelu spustit standardně ze sítě zástupcem KvelaLan.";
  const std::wstring local = L"Lokálního klienta Kvely se nepodařilo spustit.\r\n" + tryAgain + L"\r\n\r\n";
  const std::wstring network =
      L"Lokálního klienta Kvely nelze použít, nedaří se (momentálně) zkopírovat všechny soubory. Dále se "
      L"nepodařilo spustit Kvelu standardně ze sítě\r\n\r\n" +
      tryAgain + L"\r\n\r\n";
  const std::vector<FailureCase> cases = {
      // Without parameters the command still ends in the separating blank.
      {Launcher::Local, "Chybí.exe", local, Bin + L"\\Chybí.exe ", 0},
      {Launcher::Network, "Chybí.exe /p \"a b\"", network, Network + L"Chybí.exe /p \"a b\"", 1},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.appCommand);
    const std::wstring folder = c.launcher == Launcher::Local ? Bin : Network;
    BoxWatcher boxes;
    EXPECT_EQ(Launch(c.launcher, folder, WideToAnsi(Utf8ToWide(c.appCommand)), false), c.exitCode);
    const std::vector<ShownBox> seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"Chyba");
    EXPECT_EQ(seen[0].text, c.text + L"Spouštěný příkaz: \r\n" + c.shownCommand);
    EXPECT_EQ(seen[0].buttons, std::vector<int>{IDOK});
    EXPECT_EQ(seen[0].icon, StandardIcon::Error) << StandardIconName(seen[0].icon);
  }
}

struct SilentCase {
  Launcher launcher;
  bool useErrorLevel;
  bool installedElsewhere;
  int exitCode;
};

TEST_F(LaunchClientTest, UseErrorLevelAndInstalledElsewhereStartAndShowNothing) {
  const std::vector<SilentCase> cases = {
      {Launcher::Local, true, false, 0},
      {Launcher::Network, true, false, 1},
      {Launcher::Local, false, true, 0},
      {Launcher::Network, false, true, 1},
  };
  const std::wstring report = NewReport();
  {
    const ChildEnvironment environment(report);
    BoxWatcher boxes;
    for (const SilentCase& c : cases) {
      const std::wstring folder = c.launcher == Launcher::Local ? Bin : Network;
      EXPECT_EQ(Launch(c.launcher, folder, "KvelaGen.exe", c.useErrorLevel, c.installedElsewhere), c.exitCode);
      // A missing program would show its box if a start were attempted.
      EXPECT_EQ(Launch(c.launcher, folder, "Missing.exe", c.useErrorLevel, c.installedElsewhere), c.exitCode);
    }
    EXPECT_TRUE(boxes.Seen().empty());
  }
  EXPECT_TRUE(StaysQuiet([&] { return ReadFileBytes(report).has_value(); }, kStandInReportTime));
  EXPECT_FALSE(ReadFileBytes(report).has_value()) << "something was started";
}

}  // namespace
