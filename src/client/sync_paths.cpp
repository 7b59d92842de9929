/*
 * Applies the copy phase's path rule by calling ExactLongPathW.
 */
#include "client/sync_paths.h"

std::wstring CopyPathW(std::wstring_view path) { return ExactLongPathW(path); }
