/*
 * Cuts the path after its last backslash and appends the name: "C:\a\t.exe" leaves "C:\a\".
 */
#include "markertool/marker_path.h"

#include "fs/shared_file_names.h"
std::wstring MarkerPath(std::wstring_view ownPath) {
  const std::size_t last = ownPath.rfind(L'\\');
  if (last == std::wstring_view::npos) return {};
  std::wstring path(ownPath.substr(0, last + 1));
  path += SharedFile::MarkerW;
  return path;
}
