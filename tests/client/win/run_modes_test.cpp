// The client's run modes on Windows that show something of their own, called in this process while a
// second thread answers whatever message box they show.
#include "client/program/win/win_run_modes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "client/core/client_state.h"
#include "support/wait.h"
#include "support/win/ui_driver.h"

namespace {

// The texts of this process's error boxes, each answered with OK, until `done` is set.
std::vector<std::wstring> AnswerErrorBoxes(const std::atomic<bool>& done) {
  std::vector<std::wstring> seen;
  (void)WaitUntil(
      [&] {
        for (const HWND box : FindTopWindows({GetCurrentProcessId(), kDialogClass, std::wstring(L"Chyba")})) {
          (void)WaitForMessageBoxTexts(box, 5000);
          seen.push_back(MessageBoxText(box));
          (void)PressButton(box, IDOK);
          (void)WaitForWindowGone(box, 5000);
        }
        return done.load();
      },
      std::chrono::minutes(5));
  return seen;
}

TEST(WinRunModesTest, NotConfiguredTellsTheUserOnlyWhenNobodyElseDoes) {
  const std::wstring message =
      L"Lokálního klienta Kvely nelze spustit, není nastavena konfigurace. Spusťte KvelaClient.exe /edit";
  const struct {
    const char* name;
    bool installedElsewhere, useErrorLevel;
    std::vector<std::wstring> boxes;
  } cases[] = {
      {"plain start", false, false, {message}},
      // The installation has just told the user to go on in the target folder.
      {"installed elsewhere", true, false, {}},
      // The calling batch file acts on the exit code.
      {"error level", false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TClientState state;
    state.InstalledElsewhere = c.installedElsewhere;
    std::atomic<bool> done{false};
    auto answers = std::async(std::launch::async, AnswerErrorBoxes, std::cref(done));
    // A box is modal: it has been shown and answered by the time the call returns.
    const int code = TWinRunModes(state, c.useErrorLevel).ReportNotConfigured();
    done = true;
    EXPECT_EQ(answers.get(), c.boxes);
    EXPECT_EQ(code, 2);
  }
}

}  // namespace
