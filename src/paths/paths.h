#pragma once
// Path helpers. Separators are "\" and "/"; only ExpandPath looks at the file system, and it does so
// through the ICurrentFolders it is given.
#include <string>
#include <string_view>

// Both "\" and "/" separate names, in 8-bit and in wide paths.
template <typename Char>
[[nodiscard]] constexpr bool IsSeparator(Char c) noexcept {
  return c == Char('\\') || c == Char('/');
}

std::string AddBackslash(std::string_view path);
std::wstring AddBackslashW(std::wstring_view path);
std::string RemoveBackslash(std::string_view path);
std::string ExtractDir(std::string_view path);
std::string ExtractName(std::string_view path);
std::string ExtractBareName(std::string_view path);
std::string ExtractExt(std::string_view path);
std::string ChangeExt(std::string_view path, std::string_view extension);

// Where ExpandPath gets the current folders from.
class ICurrentFolders {
public:
  virtual ~ICurrentFolders() = default;
  // The process's current folder, e.g. "C:\Work".
  virtual std::string CurrentFolder() = 0;
  // The current folder of a drive (upper-case letter), e.g. "D:\Data"; "D:\" when it has none.
  virtual std::string DriveCurrentFolder(char driveLetter) = 0;
};

std::string ExpandPath(std::string_view path, ICurrentFolders& folders);
