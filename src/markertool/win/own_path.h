#pragma once
// The full path of the running program.
#include <string>

// Empty when the system cannot tell it.
std::wstring OwnProgramPath();
