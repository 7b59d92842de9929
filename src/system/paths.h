#pragma once
// Path helpers. Separators are "\" and "/"; only ExpandPath looks at the file system, and it does so
// through the ICurrentFolders it is given.
#include <string>
#include <string_view>

std::string AddBackslash(std::string_view path);
std::wstring AddBackslashW(std::wstring_view path);
std::string RemoveBackslash(std::string_view path);
std::string ExtractDir(std::string_view path);
std::string ExtractName(std::string_view path);
std::string ExtractBareName(std::string_view path);
std::string ExtractExt(std::string_view path);
std::string ChangeExt(std::string_view path, std::string_view extension);

// Adds "\\?\" to paths longer than 200 characters and strips it from shorter ones (exactly 200: unchanged).
std::string LongPath(std::string_view path);
std::wstring LongPathW(std::wstring_view path);

// The "\\?\" form of a full path, whatever its length, which the platform takes literally, name by
// name: "report." and "report " stay themselves instead of becoming "report". A drive path gets
// "\\?\" in front, a UNC path "\\server\share\..." becomes "\\?\UNC\server\share\...", and "/"
// becomes "\". A path that has the prefix already, and a path that is not full (relative, or
// without a drive), are unchanged.
std::wstring PrefixedPathW(std::wstring_view path);
// The same path without the prefix that PrefixedPathW adds, as a user reads it.
std::wstring UnprefixedPathW(std::wstring_view path);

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
