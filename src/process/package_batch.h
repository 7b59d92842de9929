#pragma once
// The temporary batch file that opens a Windows Installer package through the command interpreter's
// "start": its name and its four lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "text/date_time.h"
#include "process/show_mode.h"

// Milliseconds since local midnight: the stamp in the batch file's name.
[[nodiscard]] uint32_t MillisecondsOfDay(const TLocalTime& now) noexcept;

// AddBackslash of the folder, the bare name of the running program, "-", the stamp as eight
// upper-case hexadecimal digits and ".cmd". A name that is taken (another start in the same
// millisecond) is followed by a further attempt: attempt n > 0 adds "-n" before ".cmd".
[[nodiscard]] std::string PackageBatchName(std::string_view folder, std::string_view ownProgramPath, uint32_t stamp,
                                           unsigned attempt);

// True when the program and the parameters can be put on the start line without changing what it
// does: the program must be a startable path (no double quote, no control character) and the
// parameters must not hold a line break or a code-0 character.
[[nodiscard]] bool CanStartFromBatch(std::string_view program, std::string_view parameters);

// The batch file's text, each line ended by CR LF: "@ECHO OFF"; the start line; "del" with the batch
// file's own path; an empty line. The start line is
//   start "" [/MAX |/MIN ][/WAIT ]"program"[ parameters]
// The empty title keeps "start" from taking the quoted program for a window title; the program and
// the batch path are quoted and their "%" doubled, so that no character of a folder or file name
// is read as a command separator, a redirection or a variable. The parameters are the
// administrator's own and go on unchanged. Call only when CanStartFromBatch holds.
[[nodiscard]] std::string PackageBatchText(std::string_view program, std::string_view parameters, ShowMode showMode,
                                           bool waitForExit, std::string_view batchPath);
