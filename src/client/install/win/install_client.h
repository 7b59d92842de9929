#pragma once
// Installs the client into its local folder: configuration, the program under its standard name,
// the batch file KvelaClient.cmd and the shortcuts.
#include <string>

#include "client/core/client_state.h"

// fromDialog: the setup dialog called it (it may then tell the user and set InstalledElsewhere).
// Sets the state's ClientIniPath when the configuration goes into another folder or name.
void InstallClient(TClientState& state, const std::string& localDir, const std::string& networkDir,
                   const std::string& appCommand, bool fromDialog);
