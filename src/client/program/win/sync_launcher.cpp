/*
 * Passes the run's hand-over to the global launch functions, adding the process state and the
 * error-level switch held since construction.
 */
#include "client/program/win/sync_launcher.h"

#include "client/start/win/launch_client.h"

int TWinClientLauncher::RunLocalClient(const std::string& binDir, const std::string& appCommand) {
  return ::RunLocalClient(state_, binDir, appCommand, useErrorLevel_);
}

int TWinClientLauncher::RunNetworkClient(const std::string& networkDir, const std::string& appCommand) {
  return ::RunNetworkClient(state_, networkDir, appCommand, useErrorLevel_);
}
