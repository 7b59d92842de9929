#pragma once
// The few process-wide values of the client, in one object. The program makes one instance and
// hands it to what reads or sets the values: the configuration's file name, the installation, the
// setup dialog and the launchers. Tests give each case an instance of its own.
#include <string>

#include "client/core/start_trace.h"

struct TClientState {
  TClientState() = default;
  // One instance per process: a copy would let a change go unseen.
  TClientState(const TClientState&) = delete;
  TClientState& operator=(const TClientState&) = delete;

  // Path of the configuration file when it is not the program's own path with the extension "ini":
  // set by the fallback of ConfigFileName and by the installation.
  std::string ClientIniPath;

  // Set by ConfigFileName when the fallback configuration was refused (others may write it): it is
  // neither used nor looked at again in this process, and its refusal is logged once.
  bool FallbackRefused = false;

  // Set by the installation when the setup dialog installed the client into another folder than the
  // running program's; the launchers and ReportNotConfigured then start and show nothing.
  bool InstalledElsewhere = false;

  // Where the start notes its moments; null unless the benchmark asked for them.
  IStartTrace* Trace = nullptr;
};
