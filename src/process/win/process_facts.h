#pragma once
// Facts about the running process: its own path, its arguments, the local clock.
#include <string>
#include <vector>

#include "text/date_time.h"
#include "process/win/own_program_path.h"

// The program's arguments (not the program path), in the ANSI code page.
std::vector<std::string> ProgramArguments();
// HasSwitchIn over ProgramArguments().
bool HasSwitch(const std::string& name);

TLocalTime LocalNow();
