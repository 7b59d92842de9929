#include "markertool/marker_path.h"

std::wstring MarkerPath(std::wstring_view ownPath) {
  const std::size_t last = ownPath.rfind(L'\\');
  if (last == std::wstring_view::npos) return {};
  std::wstring path(ownPath.substr(0, last + 1));
  path += kMarkerFileName;
  return path;
}

namespace {

constexpr std::size_t kMaxPath = 260;

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

std::wstring ExtendedLengthPath(std::wstring_view path) {
  if (path.size() < kMaxPath || path.starts_with(L"\\\\?\\")) return std::wstring(path);
  if (path.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + std::wstring(path.substr(2));
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\') {
    return L"\\\\?\\" + std::wstring(path);
  }
  return std::wstring(path);
}
