#pragma once
// The marker line for a moment of local time, in the user's short date and long time formats.
#include <windows.h>

#include <string>

// ANSI code page text, CR LF at the end; the time is left out at exactly midnight. Throws when the
// system cannot format the moment.
std::string MarkerLineFor(const SYSTEMTIME& localTime);
// The same for the current local time.
std::string MarkerLineNow();
