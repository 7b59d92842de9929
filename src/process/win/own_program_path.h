#pragma once
// The full path of the running program file. Apart from the other process facts, so that a small
// program can link it alone.
#include <string>

// Empty when the system cannot tell it. The path may exceed MAX_PATH (a long-path install).
[[nodiscard]] std::wstring OwnProgramPathW();
// The same in the ANSI code page.
[[nodiscard]] std::string OwnProgramPath();
