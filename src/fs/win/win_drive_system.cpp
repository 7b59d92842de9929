#include "fs/win/win_drive_system.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "text/win/ansi.h"

namespace {

// A drive name such as "F:" or a root such as "F:\".
std::wstring DriveName(char letter, bool root) {
  std::wstring name{static_cast<wchar_t>(static_cast<unsigned char>(letter)), L':'};
  if (root) name += L'\\';
  return name;
}

// Keeps the system's "insert a disk" and similar boxes away while a root is tried, and restores the
// thread's error mode afterwards.
class TQuietErrorMode {
public:
  TQuietErrorMode() noexcept { Changed = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &Previous) != FALSE; }
  TQuietErrorMode(const TQuietErrorMode&) = delete;
  TQuietErrorMode& operator=(const TQuietErrorMode&) = delete;
  ~TQuietErrorMode() {
    if (Changed) SetThreadErrorMode(Previous, nullptr);
  }

private:
  DWORD Previous = 0;
  bool Changed = false;
};

std::wstring CurrentFolder() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring folder(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, folder.data());
  if (length == 0 || length >= needed) return std::wstring();
  folder.resize(length);
  return folder;
}

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return std::wstring();
  return std::wstring(folder, length);
}

}  // namespace

uint32_t TWinDriveSystem::DriveType(char letter) { return GetDriveTypeW(DriveName(letter, true).c_str()); }

std::optional<std::string> TWinDriveSystem::DosDeviceTarget(char letter) {
  const std::wstring name = DriveName(letter, false);
  // A mapping of a long folder does not fit the usual 1024 characters; the buffer grows for it.
  for (DWORD size = 1024; size <= 65536; size *= 4) {
    std::vector<wchar_t> answer(size);
    const DWORD length = QueryDosDeviceW(name.c_str(), answer.data(), size);
    if (length != 0) return WideToAnsi(std::wstring_view(answer.data(), length));
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
  }
  return std::nullopt;
}

bool TWinDriveSystem::CanEnterRoot(char letter) {
  // Without the folder to go back to, the process's current folder is not risked.
  const std::wstring previous = CurrentFolder();
  if (previous.empty()) return false;
  bool entered = false;
  {
    const TQuietErrorMode quiet;
    entered = SetCurrentDirectoryW(DriveName(letter, true).c_str()) != FALSE;
  }
  SetCurrentDirectoryW(previous.c_str());
  return entered;
}

bool TWinDriveSystem::StartSubst(const std::string& arguments) {
  if (arguments.find('\0') != std::string::npos) return false;
  const std::wstring parameters = AnsiToWide(arguments);
  const std::wstring systemFolder = SystemFolder();
  if (parameters.empty() || systemFolder.empty()) return false;
  // The full path, so that no "subst.exe" in the current folder or on the search path is started.
  const std::wstring program = systemFolder + L"\\subst.exe";
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // Failures are not shown to the user; they show up as a mapping that never comes up.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.lpDirectory = systemFolder.c_str();
  info.nShow = SW_HIDE;
  return ShellExecuteExW(&info) != FALSE;
}

void TWinDriveSystem::Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }
