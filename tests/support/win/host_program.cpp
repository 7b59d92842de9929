/*
 * Uses functions that Wine adds to kernel32 to translate paths between Windows and the host, and
 * to start a host program through CreateProcessW. Where those functions are absent, UnixPath
 * returns an empty text and StartHostProgram returns false.
 */
#include "support/win/host_program.h"

#include <windows.h>

namespace {

std::wstring WideOfUtf8(const std::string& text) {
  // The length is passed explicitly, so size counts no terminator.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// A function Wine's kernel32 adds; null on Windows.
template <typename Function>
Function WineFunction(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

}  // namespace

std::string UnixPath(const std::wstring& path) {
  const auto unixName = WineFunction<char*(__cdecl*)(const wchar_t*)>("wine_get_unix_file_name");
  if (unixName == nullptr) return std::string();
  char* name = unixName(path.c_str());
  if (name == nullptr) return std::string();
  std::string result(name);
  // Wine allocates the name on the process heap and the caller frees it, hence the copy first.
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

bool StartHostProgram(const char* program, const std::wstring& arguments) {
  const auto dosName = WineFunction<wchar_t*(__cdecl*)(const char*)>("wine_get_dos_file_name");
  if (dosName == nullptr) return false;
  wchar_t* name = dosName(program);
  if (name == nullptr) return false;
  // Arguments follow the closing quote directly, so they must begin with a space, as
  // QuotedHostPath's result does.
  std::wstring commandLine = L"\"" + std::wstring(name) + L"\"" + arguments;
  HeapFree(GetProcessHeap(), 0, name);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  // Closing the handles does not stop the program. True means started, not finished, so callers
  // must wait for its effect themselves.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::wstring QuotedHostPath(const std::string& unixPath) { return L" \"" + WideOfUtf8(unixPath) + L"\""; }
