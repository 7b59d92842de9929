#pragma once
// Starting another program and waiting for its end, for its exit code.
#include <optional>
#include <string>

// Starts the program (quoted, followed by the parameters) in the working folder (empty: the
// caller's own), shown normally, and waits without a time limit until it ends. Its exit code (1 should the
// wait itself fail), or nothing when it could not be started. The caller's handles are not inherited.
[[nodiscard]] std::optional<unsigned long> RunAndWaitForExitCode(const std::string& program,
                                                                 const std::string& parameters,
                                                                 const std::string& workingFolder);
