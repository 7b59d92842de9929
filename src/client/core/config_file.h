#pragma once
// Which file is the client's configuration: every job that reads or writes KvelaClient.ini asks here.
#include <string>

#include "client/core/client_environment.h"

// The configuration file: the state's ClientIniPath, else the program's path with extension "ini";
// when nothing is there but C:\KvelaClient\KvelaClient.ini exists, that one (remembered in
// ClientIniPath) if no user but its owner may write it; a refusal is logged and remembered in
// FallbackRefused.
[[nodiscard]] std::string ConfigFileName(IClientEnvironment& env);
