#pragma once
// Waiting for a started program's end, for its exit code.
#include "process/win/start_process.h"

// Waits without a time limit until the process ends; its exit code, or 1 should the wait or the
// read fail: 1 sends a calling batch file to the network copy, which does not depend on this
// workstation.
[[nodiscard]] unsigned long WaitForExitCode(const TStartedProcess& process) noexcept;
