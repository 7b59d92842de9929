#pragma once
#include <string>

#include "client/core/client_environment.h"

// Appends "dd.mm.yyyy hh:mm:ss | text" to the update log next to the program (extension "log").
// A log above 10 MiB first loses the older half of its lines. Failures are not reported.
void WriteUpdateLog(IClientEnvironment& env, const std::string& text);
// The same for a program at ownProgramPath, with the clock reading given.
void WriteUpdateLog(IFileStore& files, const std::string& ownProgramPath, const TLocalTime& now,
                    const std::string& text);
// The same for the log at logPath (the log of another client program, such as the one an
// installation has just put into its folder).
void WriteUpdateLogAt(IFileStore& files, const std::string& logPath, const TLocalTime& now, const std::string& text);

// A value as a log line shows it: in double quotes, with line breaks and other control characters
// made blanks, so that a name or a message never splits or forges a line.
[[nodiscard]] std::string LogValue(std::string value);

// The log line without its line end.
[[nodiscard]] std::string UpdateLogLine(const TLocalTime& now, const std::string& text);

// Above this size the older half of the log's lines is dropped before the next line is added.
constexpr long long UpdateLogLimit = 10485760;
