#pragma once
// File times a test sets.
#include <windows.h>

#include <string>

// Sets the last write time (UTC) of a file or a folder; false when it cannot.
[[nodiscard]] bool SetWriteTime(const std::wstring& path, WORD year, WORD month, WORD day, WORD hour, WORD minute,
                                WORD second, WORD milliseconds = 0);
