#pragma once
// The progress-window run mode as the program wires it: the run's Win32 services (listings, file
// operations, environment, launchers, system texts, the holders of locked files, the installation's
// lock), the window over them and the configuration's values.
#include "client/core/client_state.h"
#include "client/start/update_decision.h"

// Creates the window over the configuration's values, shows it, runs the message loop and returns
// the exit code (0: start locally, 1: start from the network). useErrorLevel is the /useerrorlevel
// switch: the hand-over then starts nothing. state: the process's values, for the configuration's
// file name and the launchers.
[[nodiscard]] int RunProgressWindow(TClientState& state, TClientSetup setup, bool useErrorLevel);
