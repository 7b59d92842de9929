#include "client/start/entry_sequence.h"

#include "client/core/client_ini_layout.h"

int RunEntrySequence(IClientEnvironment& env, IRunModes& modes, bool editSwitch) {
  TClientSetup setup;
  int decision = LoadClientConfig(env, setup);

  if (decision == UpToDate && !editSwitch)
    return modes.RunLocalClient(BinDirOf(setup.LocalDir), setup.AppCommand);
  if (decision == ShareUnreadable && !editSwitch) return modes.RunNetworkClient(setup.NetworkDir, setup.AppCommand);

  if (decision == NotConfigured || editSwitch) {
    // A confirmed dialog has already installed the client and written the configuration.
    (void)modes.EditClientDirs(setup.LocalDir, setup.NetworkDir, setup.AppCommand);
    if (decision != NotConfigured) return ExitNeedsSetup;
    decision = LoadClientConfig(env, setup);
    if (decision == NotConfigured) return modes.ReportNotConfigured();
    if (decision == ShareUnreadable) return modes.RunNetworkClient(setup.NetworkDir, setup.AppCommand);
  }

  // A synchronisation runs even when the decision after the dialog is "up to date".
  return modes.RunSynchronisationWindow(std::move(setup));
}
