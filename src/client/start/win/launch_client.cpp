/*
 * Starts the main program from the local or the network folder and returns the exit code that
 * belongs to that folder. The overloads without a timing pass SystemProcessTiming() to those with
 * one, which first settle whether anything may be started. LaunchFrom then runs the program and
 * shows the error box on failure. It returns nothing, so the outcome cannot change the exit code.
 */
#include "client/start/win/launch_client.h"

#include <initializer_list>
#include <string_view>

#include "client/core/app_command.h"
#include "client/core/exit_codes.h"
#include "base/exception.h"
#include "paths/paths.h"
#include "text/win/ansi.h"
#include "ui/win/error_box.h"

namespace {

constexpr char kTryAgain[] =
    "Zkuste to znovu, případně můžete zkusit spustit přes zástupce dávky, to by projít mělo. Pokud nikoli, bude "
    "potřeba Kvelu spustit standardně ze sítě zástupcem KvelaLan.";
constexpr char kCommandLabel[] = "Spouštěný příkaz: ";

// Starts the main program in the folder; on failure shows the error made of the given lines (UTF-8),
// the command label and the command, separated by CR LF.
void LaunchFrom(const std::string& folder, const std::string& appCommand,
                std::initializer_list<std::string_view> failureLines, const TProcessTiming& timing) {
  std::string program;
  std::string parameters;
  SplitAppCommand(appCommand, program, parameters);
  const std::string programPath = AddBackslash(folder) + program;
  bool started = false;
  try {
    // A false result and an Exception lead to the same error box; an exception of another type
    // passes through to the caller.
    started = RunProcess(programPath, parameters, folder, ShowMode::Normal, false, timing);
  } catch (const Exception&) {
    // Only a package's batch file raises this, when it cannot be written: for the user, the start failed.
    started = false;
  }
  if (started) return;
  const std::string shownCommand = AddBackslash(folder) + program + " " + parameters;
  std::string lines;
  // An empty entry still gets its CR LF and so makes a blank line: the three entries of the local
  // start put one blank line between the advice and the command label.
  for (const std::string_view line : failureLines) (lines += line) += "\r\n";
  // The lines and the label are UTF-8, but the command is in the 8-bit code page. Each part is
  // converted by its own function before they are joined, or Czech letters in one of them would
  // come out wrong.
  const std::wstring text = Utf8ToWide(lines + kCommandLabel + "\r\n") + AnsiToWide(shownCommand);
  ShowErrorBox(text);
}

}  // namespace

int RunLocalClient(const TClientState& state, const std::string& binDir, const std::string& appCommand,
                   bool useErrorLevel) {
  return RunLocalClient(state, binDir, appCommand, useErrorLevel, SystemProcessTiming());
}

int RunLocalClient(const TClientState& state, const std::string& binDir, const std::string& appCommand,
                   bool useErrorLevel, const TProcessTiming& timing) {
  if (state.InstalledElsewhere || useErrorLevel) return ExitStartLocal;
  LaunchFrom(binDir, appCommand, {"Lokálního klienta Kvely se nepodařilo spustit.", kTryAgain, ""}, timing);
  return ExitStartLocal;
}

int RunNetworkClient(const TClientState& state, const std::string& networkDir, const std::string& appCommand,
                     bool useErrorLevel) {
  return RunNetworkClient(state, networkDir, appCommand, useErrorLevel, SystemProcessTiming());
}

int RunNetworkClient(const TClientState& state, const std::string& networkDir, const std::string& appCommand,
                     bool useErrorLevel, const TProcessTiming& timing) {
  if (state.InstalledElsewhere || useErrorLevel) return ExitStartNetwork;
  LaunchFrom(networkDir, appCommand,
             {"Lokálního klienta Kvely nelze použít, nedaří se (momentálně) zkopírovat všechny soubory. Dále se "
              "nepodařilo spustit Kvelu standardně ze sítě",
              "", kTryAgain, ""},
             timing);
  return ExitStartNetwork;
}
