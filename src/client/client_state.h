#pragma once
// The few process-wide values of the client.
#include <string>

// Path of the configuration file when it is not the program's own path with the extension "ini":
// set by the fallback of ConfigFileName and by the installation.
extern std::string ClientIniPath;

// Set by the installation when the setup dialog installed the client into another folder than the
// running program's; the launchers and ReportNotConfigured then start and show nothing.
extern bool InstalledElsewhere;
