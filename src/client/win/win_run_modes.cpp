#include "client/win/win_run_modes.h"

#include "client/client_state.h"
#include "client/win/msg_box.h"

// Not yet in this build: the launcher, the setup dialog and the progress window. Each of these
// modes ends with the exit code that /useerrorlevel reports for it, so a calling batch file already
// makes the right start.

int TWinRunModes::RunLocalClient(const std::string&, const std::string&) { return ExitStartLocal; }

bool TWinRunModes::EditClientDirs(std::string&, std::string&, std::string&) { return false; }

int TWinRunModes::RunSynchronisationWindow(TClientSetup) {
  // Without a synchronisation the local copy stays out of date: start from the network.
  return ExitStartNetwork;
}

int TWinRunModes::ReportNotConfigured() {
  if (!InstalledElsewhere && !useErrorLevel_)
    ShowError("Lokálního klienta Kvely nelze spustit, není nastavena konfigurace. Spusťte KvelaClient.exe /edit");
  return ExitNeedsSetup;
}
