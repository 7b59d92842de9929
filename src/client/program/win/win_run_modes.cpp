/*
 * Carries out the run modes by forwarding to the launchers, the setup dialog and the progress
 * window. Each gets the one shared process state, and all but the dialog also take the error-level
 * switch.
 */
#include "client/program/win/win_run_modes.h"

#include "client/start/win/launch_client.h"
#include "text/win/ansi.h"
#include "ui/win/error_box.h"
#include "client/program/win/progress_run.h"
#include "client/install/win/setup_dialog.h"
#include "fs/shared_file_names.h"

int TWinRunModes::RunLocalClient(const std::string& binDir, const std::string& appCommand) {
  return ::RunLocalClient(state_, binDir, appCommand, useErrorLevel_);
}

int TWinRunModes::RunNetworkClient(const std::string& networkDir, const std::string& appCommand) {
  return ::RunNetworkClient(state_, networkDir, appCommand, useErrorLevel_);
}

bool TWinRunModes::EditClientDirs(std::string& localDir, std::string& networkDir, std::string& appCommand) {
  return ::EditClientDirs(state_, localDir, networkDir, appCommand);
}

int TWinRunModes::RunSynchronisationWindow(TClientSetup setup) {
  return RunProgressWindow(state_, std::move(setup), useErrorLevel_);
}

// The exit code is the same whether or not the box appears. The box is left out under the
// error-level switch, where the caller reads the code, and when the state says the client is
// installed elsewhere.
int TWinRunModes::ReportNotConfigured() {
  if (!state_.InstalledElsewhere && !useErrorLevel_)
    ShowErrorBox(Utf8ToWide(std::string("Lokálního klienta Kvely nelze spustit, není nastavena konfigurace. Spusťte ") +
                            SharedFile::ClientProgram + " /edit"));
  return ExitNeedsSetup;
}
