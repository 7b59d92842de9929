#include "process/win/run_process.h"

#include <windows.h>

#include "process/package_batch.h"
#include "paths/paths.h"
#include "process/process_command_line.h"
#include "text/win/ansi.h"
#include "base/win/handles.h"
#include "process/win/process_facts.h"
#include "process/win/start_process.h"
#include "process/win/temp_batch_file.h"

namespace {

constexpr unsigned long kFirstSearchDelayMs = 2000;
constexpr int kMainWindowSearches = 61;
constexpr unsigned long kSearchIntervalMs = 1000;
constexpr int kTitleLength = 1024;

WORD ShowCommand(ShowMode mode) noexcept {
  switch (mode) {
    case ShowMode::Hidden: return SW_HIDE;
    case ShowMode::Minimized: return SW_MINIMIZE;
    case ShowMode::Maximized: return SW_SHOWMAXIMIZED;
    case ShowMode::Normal: break;
  }
  return SW_SHOWNORMAL;
}

// The windows the system and libraries make for a program's helpers ("DDEMLEvent", "OLEChannelWnd").
bool IsHelperWindowTitle(const wchar_t* title) noexcept {
  wchar_t head[4] = {};
  for (int i = 0; i < 3 && title[i] != L'\0'; ++i) {
    const wchar_t c = title[i];
    head[i] = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  }
  return (head[0] == L'D' && head[1] == L'D' && head[2] == L'E') ||
         (head[0] == L'O' && head[1] == L'L' && head[2] == L'E');
}

struct TMainWindowSearch {
  DWORD ProcessId = 0;
  DWORD ThreadId = 0;
  HWND Window = nullptr;
};

BOOL CALLBACK TakeMainWindow(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<TMainWindowSearch*>(param);
  DWORD processId = 0;
  const DWORD threadId = GetWindowThreadProcessId(window, &processId);
  if (processId != search.ProcessId || threadId != search.ThreadId) return TRUE;
  if (GetParent(window) != nullptr) return TRUE;
  wchar_t title[kTitleLength + 1] = {};
  (void)GetWindowTextW(window, title, kTitleLength + 1);
  if (IsHelperWindowTitle(title)) return TRUE;
  search.Window = window;
  return FALSE;
}

// The started program's main window: a top-level window of its main thread without a parent that is
// not a helper window. Hidden windows count.
HWND FindMainWindow(const TStartedProcess& process) noexcept {
  TMainWindowSearch search;
  search.ProcessId = process.ProcessId;
  search.ThreadId = process.ThreadId;
  (void)EnumWindows(TakeMainWindow, reinterpret_cast<LPARAM>(&search));
  return search.Window;
}

// Waits until the program shows its main window (and gives it the show mode), ends, or the searches
// are used up.
void AwaitMainWindow(const TStartedProcess& process, ShowMode mode, const TProcessTiming& timing) {
  if (process.Ended()) return;
  timing.Sleep(kFirstSearchDelayMs);
  for (int search = 0; search < kMainWindowSearches; ++search) {
    if (HWND window = FindMainWindow(process)) {
      // Asynchronous: a program that does not answer its messages cannot hold this one up.
      if (mode != ShowMode::Normal) (void)ShowWindowAsync(window, ShowCommand(mode));
      return;
    }
    if (process.Ended()) return;
    timing.Sleep(kSearchIntervalMs);
  }
}

// The command interpreter reads a batch file in the console's code page, the OEM one, not in the
// ANSI one: "Účetní" written in code page 1250 would reach it as other letters. `lost` tells whether
// a character had no OEM counterpart. No best-fit replacements: one could turn a "„" of a folder
// name into the quote that ends the quoted path.
std::string AnsiToOem(const std::string& text, bool& lost) {
  bool exact = false;
  std::string oem = WideToOem(AnsiToWide(text), exact);
  lost = !exact;
  return oem;
}

std::string TemporaryFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return std::string();
  return WideToAnsi(std::wstring_view(buffer, length));
}

}  // namespace

TProcessTiming SystemProcessTiming() {
  TProcessTiming timing;
  timing.Sleep = [](unsigned long milliseconds) { ::Sleep(milliseconds); };
  timing.MillisecondsOfDay = [] { return ::MillisecondsOfDay(LocalNow()); };
  return timing;
}

bool RunProcess(const std::string& program, const std::string& parameters, const std::string& workingFolder,
                ShowMode showMode, bool waitForExit) {
  return RunProcess(program, parameters, workingFolder, showMode, waitForExit, SystemProcessTiming());
}

bool RunProcess(const std::string& program, const std::string& parameters, const std::string& workingFolder,
                ShowMode showMode, bool waitForExit, const TProcessTiming& timing) {
  if (IsPackagePath(program)) return RunViaBatchFile(program, parameters, showMode, waitForExit, timing);

  const std::optional<TStartedProcess> started =
      StartProgram(program, parameters, workingFolder, TStartWindow{ShowCommand(showMode), false});
  if (!started) return false;
  const TStartedProcess& process = *started;

  AwaitMainWindow(process, showMode, timing);
  if (waitForExit) (void)process.WaitForExit();
  return true;
}

bool RunViaBatchFile(const std::string& program, const std::string& parameters, ShowMode showMode,
                     bool waitForExit) {
  return RunViaBatchFile(program, parameters, showMode, waitForExit, SystemProcessTiming());
}

bool RunViaBatchFile(const std::string& program, const std::string& parameters, ShowMode showMode, bool waitForExit,
                     const TProcessTiming& timing) {
  if (!CanStartFromBatch(program, parameters)) return false;
  // A start line that the command interpreter would read as another program is not written.
  bool lost = false;
  (void)AnsiToOem(program + " " + parameters, lost);
  if (lost) return false;
  const uint32_t stamp = timing.MillisecondsOfDay();
  const TTempBatchFile batch(TemporaryFolder(), OwnProgramPath(), stamp, [&](const std::string& path) {
    // Only the batch file's own path can still lose a character; then its "del" misses and the owner
    // removes the file.
    bool pathLost = false;
    return AnsiToOem(PackageBatchText(program, parameters, showMode, waitForExit, path), pathLost);
  });
  // The batch file is always waited for, so that it is removed only after "start" has read it.
  return RunProcess(batch.Path(), std::string(), ExtractDir(batch.Path()), ShowMode::Hidden, true, timing);
}
