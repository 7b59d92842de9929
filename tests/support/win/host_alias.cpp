#include "support/win/host_alias.h"

#include <windows.h>

#include <string_view>

namespace {

std::wstring WideOfUtf8(std::string_view text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// A marker file seen through both names tells that they name one folder.
bool SameFolder(const std::wstring& folder, const std::wstring& alias) {
  const std::wstring probe = L"\\host-alias-probe.tmp";
  const HANDLE file = CreateFileW((folder + probe).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  const bool seen = GetFileAttributesW((alias + probe).c_str()) != INVALID_FILE_ATTRIBUTES;
  DeleteFileW((folder + probe).c_str());
  return seen;
}

}  // namespace

std::wstring HostAliasOf(const std::wstring& folder) {
  using TUnixName = char*(__cdecl*)(const wchar_t*);
  const auto unixName = reinterpret_cast<TUnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName == nullptr) return std::wstring();
  char* name = unixName(folder.c_str());
  if (name == nullptr) return std::wstring();
  std::string unixPath(name);
  HeapFree(GetProcessHeap(), 0, name);
  // Wine names drive C: by the prefix's link dosdevices/c:, which leads to drive_c; a name with a
  // colon in it is no Windows path.
  const std::string link = "/dosdevices/c:/";
  if (const std::size_t at = unixPath.find(link); at != std::string::npos) unixPath.replace(at, link.size(), "/drive_c/");
  if (unixPath.empty() || unixPath.front() != '/') return std::wstring();
  std::wstring alias = L"Z:" + WideOfUtf8(unixPath);
  for (wchar_t& c : alias)
    if (c == L'/') c = L'\\';
  while (alias.size() > 3 && alias.back() == L'\\') alias.pop_back();
  return SameFolder(folder, alias) ? alias : std::wstring();
}
