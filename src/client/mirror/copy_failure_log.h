#pragma once
// The update log's account of the files a run could not copy: each with its path and the system's
// message, and for a file that another process holds open, who holds it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/core/client_environment.h"
#include "client/mirror/copy_failure.h"
#include "fs/file_holders.h"
#include "text/system_text.h"

// This many failures get a line each; the rest are counted in one line, so that a share that went
// away in the middle of thousands of files does not bury the log.
inline constexpr std::size_t CopyFailuresListed = 20;

// The platform's error codes after which the file's holders are looked up.
inline constexpr uint32_t ErrorSharingViolation = 32;
inline constexpr uint32_t ErrorLockViolation = 33;

// The log texts (without date and time) for the run's failures, in the order given:
//   Copy failed: "<file>" <> "<system's message>"
//   Copy failed: "<file>" <> "<system's message>" <> held by "<process>" (PID <id>), ...
//   Copy failed: "<file>" <> "<system's message>" <> holder not found
//   Copy failed: "<file>" <> "<system's message>" <> holder look-up failed
//   Copy failed: "<file>"                      (error code 0: a failed check, no platform error)
//   Copy failed, more files: "<count>"
// The holders are looked up only for a sharing or lock violation of a listed file.
[[nodiscard]] std::vector<std::string> CopyFailureLines(const std::vector<TCopyFailure>& failures,
                                                        ISystemText& text, IFileHolders& holders);

// Appends those lines to the update log; a run without failures writes nothing.
void LogCopyFailures(IClientEnvironment& env, const std::vector<TCopyFailure>& failures, ISystemText& text,
                     IFileHolders& holders);
