#include "client/sync_paths.h"

#include "system/paths.h"

std::wstring CopyPathW(std::wstring_view path) {
  if (path.size() <= LongCopyPathLength) return std::wstring(path);
  return PrefixedPathW(path);
}
