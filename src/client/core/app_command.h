#pragma once
#include <string>

// Splits the main-program command ("KvelaGen.exe /p") at ".exe" into the program file and its
// parameters, both trimmed.
void SplitAppCommand(const std::string& command, std::string& program, std::string& parameters);
