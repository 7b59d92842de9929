#pragma once
// The setup dialog over the local folder, the network folder and the main-program command; OK
// checks the entries and installs the client. True when the dialog ended with OK.
#include <string>

bool EditClientDirs(std::string& localDir, std::string& networkDir, std::string& appCommand);
