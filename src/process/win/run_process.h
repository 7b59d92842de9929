#pragma once
// Starting another program: directly, or a Windows Installer package through a temporary batch file
// and the command interpreter's "start". Callers learn only whether the start succeeded; the started
// program's exit code is never reported.
#include <cstdint>
#include <functional>
#include <string>

#include "process/show_mode.h"

// The waits of a start and the clock that stamps a batch file's name.
struct TProcessTiming {
  std::function<void(unsigned long milliseconds)> Sleep;
  std::function<uint32_t()> MillisecondsOfDay;
};

// The platform's sleep and the local clock.
[[nodiscard]] TProcessTiming SystemProcessTiming();

// Starts the program with the parameters in the working folder (empty: the caller's own) and shows
// its window as the show mode says. A package (extension MSI) goes through RunViaBatchFile. Then,
// while the program runs, waits 2 s and looks for its main window up to 61 times a second apart;
// the first one found gets the show mode (Normal leaves it alone). With waitForExit it returns only
// when the program has ended. False when the program could not be started: a path that cannot name
// a file (see IsStartablePath) or a start the platform refused. Throws Exception when a package's
// batch file cannot be written.
[[nodiscard]] bool RunProcess(const std::string& program, const std::string& parameters,
                              const std::string& workingFolder, ShowMode showMode, bool waitForExit);
[[nodiscard]] bool RunProcess(const std::string& program, const std::string& parameters,
                              const std::string& workingFolder, ShowMode showMode, bool waitForExit,
                              const TProcessTiming& timing);

// Writes a batch file into the user's temporary folder that opens the program through its file
// association ("start", see PackageBatchText), runs it hidden, waits for it and removes it. True when
// the batch file could be started; false when the program or the parameters cannot be put on its
// start line safely. Throws Exception when the batch file cannot be written.
[[nodiscard]] bool RunViaBatchFile(const std::string& program, const std::string& parameters, ShowMode showMode,
                                   bool waitForExit);
[[nodiscard]] bool RunViaBatchFile(const std::string& program, const std::string& parameters, ShowMode showMode,
                                   bool waitForExit, const TProcessTiming& timing);
