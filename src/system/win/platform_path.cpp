/*
 * Widens the ANSI path first, because LongPathW works on wide text.
 */
#include "system/win/platform_path.h"

#include "system/long_path.h"
#include "system/win/ansi.h"

std::wstring PlatformPath(const std::string& path) { return LongPathW(AnsiToWide(path)); }
