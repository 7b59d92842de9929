#include "client/sync_paths.h"

#include <algorithm>

std::wstring CopyPathW(std::wstring_view path) {
  if (path.size() <= LongCopyPathLength || path.starts_with(L"\\\\?\\")) return std::wstring(path);
  std::wstring plain(path);
  std::replace(plain.begin(), plain.end(), L'/', L'\\');
  if (plain.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + plain.substr(2);
  return L"\\\\?\\" + plain;
}
