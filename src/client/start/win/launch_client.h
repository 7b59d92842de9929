#pragma once
// Starting the ERP main program, from the local BIN folder or from the network folder. The result is
// the exit code the process ends with: 0 for the local start, 1 for the network start, whether or not
// the start succeeded. With useErrorLevel (the /useerrorlevel switch) or after an installation into
// another folder (the state's InstalledElsewhere) nothing is started and nothing is shown; the exit
// code alone tells a calling batch file which start to make.
#include <string>

#include "client/core/client_state.h"
#include "process/win/run_process.h"

// binDir: AddBackslash of the local folder followed by "BIN"; appCommand: the configured main-program
// command ("KvelaGen.exe /p"). A failed start is told to the user.
[[nodiscard]] int RunLocalClient(const TClientState& state, const std::string& binDir, const std::string& appCommand,
                                 bool useErrorLevel);
[[nodiscard]] int RunLocalClient(const TClientState& state, const std::string& binDir, const std::string& appCommand,
                                 bool useErrorLevel, const TProcessTiming& timing);

// networkDir: the network folder as configured.
[[nodiscard]] int RunNetworkClient(const TClientState& state, const std::string& networkDir,
                                   const std::string& appCommand, bool useErrorLevel);
[[nodiscard]] int RunNetworkClient(const TClientState& state, const std::string& networkDir,
                                   const std::string& appCommand, bool useErrorLevel, const TProcessTiming& timing);
