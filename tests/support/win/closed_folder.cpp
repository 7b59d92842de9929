#include "support/win/closed_folder.h"

#include <windows.h>

#include <utility>

#include "support/wait.h"
#include "system/win/handles.h"

namespace {

// The host path of a Windows path under Wine; empty elsewhere.
std::string UnixPath(const std::wstring& path) {
  using TUnixName = char*(__cdecl*)(const wchar_t*);
  const auto unixName = reinterpret_cast<TUnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName == nullptr) return std::string();
  char* name = unixName(path.c_str());
  if (name == nullptr) return std::string();
  std::string result(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

std::wstring WideOfUtf8(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// Starts /usr/bin/chattr with the flag on the host path; Wine returns before the host program ends.
bool StartChattr(const wchar_t* flag, const std::string& unixPath) {
  using TDosName = wchar_t*(__cdecl*)(const char*);
  const auto dosName = reinterpret_cast<TDosName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (dosName == nullptr) return false;
  wchar_t* program = dosName("/usr/bin/chattr");
  if (program == nullptr) return false;
  std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " + flag + L" \"" + WideOfUtf8(unixPath) + L"\"";
  HeapFree(GetProcessHeap(), 0, program);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// How long the host tool may take to change the folder's flag.
constexpr std::chrono::seconds kHostToolTime{5};

template <typename Done>
bool Await(Done done) {
  return WaitUntil(done, kHostToolTime, std::chrono::milliseconds(50));
}

}  // namespace

ClosedFolder::ClosedFolder(std::wstring folder) : folder_(std::move(folder)) {
  const std::string unixPath = UnixPath(folder_);
  if (unixPath.empty() || !StartChattr(L"+i", unixPath)) return;
  unix_ = unixPath;
  // Waited for without making anything in the folder: a probe file made just before the flag lands
  // could no longer be deleted, and would stay in the folder the test looks at.
  (void)Await([this] { return Frozen(); });
}

ClosedFolder::~ClosedFolder() {
  if (unix_.empty() || !StartChattr(L"-i", unix_)) return;
  (void)Await([this] { return !RefusesNewFiles(); });
}

bool ClosedFolder::Frozen() const {
  // An immutable folder refuses any change to itself, also setting its time to the one it has.
  const TKernelHandle handle(CreateFileW(folder_.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FILETIME written{};
  if (!handle || !GetFileTime(handle.get(), nullptr, nullptr, &written)) return false;
  return !SetFileTime(handle.get(), nullptr, nullptr, &written);
}

bool ClosedFolder::RefusesNewFiles() const {
  const std::wstring probe = folder_ + L"\\closed-folder-probe.tmp";
  const TKernelHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return !file;
}
