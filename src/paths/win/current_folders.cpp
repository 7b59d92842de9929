#include "paths/win/current_folders.h"

#include <windows.h>

#include "text/win/ansi.h"

namespace {

// Calls the platform until its buffer is large enough; empty on failure.
template <typename Query>
std::wstring GrowingQuery(Query query) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = query(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return std::wstring();
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    // Too small: the length asked for includes the terminating zero.
    buffer.resize(length);
  }
}

}  // namespace

std::string TWinCurrentFolders::CurrentFolder() {
  return WideToAnsi(GrowingQuery([](DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); }));
}

std::string TWinCurrentFolders::DriveCurrentFolder(char driveLetter) {
  // "X:" alone is drive-relative: the platform resolves it to the drive's current folder, or to its
  // root when the process has not been there.
  const wchar_t drive[] = {static_cast<wchar_t>(static_cast<unsigned char>(driveLetter)), L':', L'\0'};
  const std::wstring folder = GrowingQuery(
      [&drive](DWORD size, wchar_t* buffer) { return GetFullPathNameW(drive, size, buffer, nullptr); });
  if (folder.empty()) return std::string(1, driveLetter) + ":\\";
  // Some systems end the folder with a backslash; only a root keeps it, as with CurrentFolder.
  std::string result = WideToAnsi(folder);
  if (result.size() > 3) result = RemoveBackslash(result);
  return result;
}

std::string ExpandPath(std::string_view path) {
  TWinCurrentFolders folders;
  return ExpandPath(path, folders);
}

std::string FullPathName(const std::string& path) {
  const std::wstring wide = AnsiToWide(path);
  if (wide.empty()) return path;
  const std::wstring full = GrowingQuery(
      [&wide](DWORD size, wchar_t* buffer) { return GetFullPathNameW(wide.c_str(), size, buffer, nullptr); });
  return full.empty() ? path : WideToAnsi(full);
}
