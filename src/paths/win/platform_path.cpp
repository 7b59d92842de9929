/*
 * Joins widening and the length rule into one step for file calls.
 */
#include "paths/win/platform_path.h"

#include "paths/long_path.h"
#include "text/win/ansi.h"

std::wstring PlatformPath(const std::string& path) { return LongPathW(AnsiToWide(path)); }
