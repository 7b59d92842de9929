#pragma once
// How long a process of the hand-over gives its child for the start-up step before it takes the
// child for hung: [liveupdate] readytimeout of the configuration beside the program, in seconds.
#include <string>

#include "fs/file_store.h"

// Without a usable value: long enough for a slow workstation whose scanner looks at every new
// program before it runs, short enough that a user still waits for it.
constexpr unsigned long DefaultReadyTimeoutSeconds = 60;
// A larger value is taken for a typing error and the default is used.
constexpr unsigned long MaxReadyTimeoutSeconds = 3600;

// The configured seconds: a whole number from 1 to MaxReadyTimeoutSeconds, else the default (no
// file, no key, not a number, 0, negative, too large).
[[nodiscard]] unsigned long ReadyTimeoutSeconds(IFileStore& files, const std::string& configPath);

// The swap copy starts up only once the new program has (or has failed to); before it starts it, it
// may wait for a held program file. Its time is the new program's plus that wait and a margin for
// starting two programs.
[[nodiscard]] unsigned long SwapCopyReadyTimeoutSeconds(unsigned long readyTimeoutSeconds);
