#pragma once
// The client's entry sequence: decide, then start at once, synchronise behind the progress window,
// or show the setup dialog; the result is the process's exit code.
#include <string>

#include "client/core/client_environment.h"
#include "client/core/exit_codes.h"
#include "client/start/update_decision.h"

// The run modes, each shown or started by its own window or launcher.
class IRunModes {
public:
  virtual ~IRunModes() = default;
  // Starts the main program from the local BIN folder; returns the exit code.
  virtual int RunLocalClient(const std::string& binDir, const std::string& appCommand) = 0;
  // Starts the main program from the network folder; returns the exit code.
  virtual int RunNetworkClient(const std::string& networkDir, const std::string& appCommand) = 0;
  // The setup dialog over the three values; true when the user confirmed it.
  virtual bool EditClientDirs(std::string& localDir, std::string& networkDir, std::string& appCommand) = 0;
  // The progress window: synchronises, then starts the main program; returns the exit code.
  virtual int RunSynchronisationWindow(TClientSetup setup) = 0;
  // Tells the user that there is no configuration; returns the exit code.
  virtual int ReportNotConfigured() = 0;
};

[[nodiscard]] int RunEntrySequence(IClientEnvironment& env, IRunModes& modes, bool editSwitch);
