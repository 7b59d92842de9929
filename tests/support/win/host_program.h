#pragma once
// Host programs started from a test under Wine, for what Win32 alone cannot do there (an immutable
// flag, a symbolic link). Wine starts a host program without waiting for it, so its effect is
// awaited. On Windows there is no host: the host path is empty and nothing starts.
#include <chrono>
#include <string>

#include "support/wait.h"

// The host path of a Windows path under Wine; empty on Windows.
std::string UnixPath(const std::wstring& path);

// Starts a host program (given by its host path) with arguments, which begin with a space; Wine
// returns before the program ends.
bool StartHostProgram(const char* program, const std::wstring& arguments);

// A host path as one argument: a leading space, then the path in quotes.
std::wstring QuotedHostPath(const std::string& unixPath);

// How long a host program may take to show its effect.
inline constexpr std::chrono::seconds kHostProgramTime{5};
// How often that effect is looked for.
inline constexpr std::chrono::milliseconds kHostProgramPoll{50};

// Waits until the effect of a host program is seen; true when it was.
template <typename Done>
bool AwaitHost(Done done) {
  return WaitUntil(done, kHostProgramTime, kHostProgramPoll);
}
