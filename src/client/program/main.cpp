// KvelaClient: keeps the local copy of the ERP client in step with the network folder and starts it.
#include <windows.h>

#include <exception>
#include <optional>

#include "client/start/entry_sequence.h"
#include "client/liveupdate/live_update.h"
#include "client/start/win/file_start_trace.h"
#include "client/program/win/win_client_environment.h"
#include "client/liveupdate/win/win_live_update.h"
#include "client/program/win/win_run_modes.h"
#include "text/win/ansi.h"
#include "process/win/process_facts.h"
#include "fs/win/win_file_store.h"
#include "winenv/win/windows_version.h"
#include "ui/win/error_box.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The benchmark's account of the start; a user's start notes nothing.
  TFileStartTrace trace;
  MarkStart(trace.IfAsked(), "entered");
  InitWindowsVersionClass();
  std::optional<TWinLiveUpdatePlatform> liveUpdate;
  try {
    // A new version of this program beside it takes over before anything else runs; this process
    // then only hands the new program's exit code back to its caller.
    liveUpdate.emplace();
    if (const auto code = LiveUpdateStartup(*liveUpdate)) return static_cast<int>(*code);
  } catch (const std::exception& error) {
    // Nothing could be done about an update; the program goes on as it is.
    liveUpdate.reset();
    try {
      WinFileStore files;
      LogLiveUpdateError(files, OwnProgramPath(), LocalNow(), error.what());
    } catch (const std::exception&) {
    }
  }
  try {
    // The process-wide values, one instance shared by the environment and the run modes.
    TClientState state;
    state.Trace = trace.IfAsked();
    MarkStart(state.Trace, "updatechecked");
    TWinClientEnvironment env(state);
    TWinRunModes modes(state, HasSwitch("useerrorlevel"));
    const int code = RunEntrySequence(env, modes, HasSwitch("edit"));
    // This start went well: a previous program kept from an earlier update is no longer needed.
    if (liveUpdate) LiveUpdateAfterStart(*liveUpdate);
    MarkStart(state.Trace, "ended");
    return code;
  } catch (const std::exception& error) {
    // An error nobody expected: show it like any application error, and let a calling batch file
    // fall back to the network copy, whose state does not depend on this workstation.
    ShowErrorBox(AnsiToWide(error.what()), L"KvelaClient", TBoxOwner::None);
    return ExitStartNetwork;
  }
}
