#pragma once
// A private folder under the user's temporary folder for tests that work on real files; it and
// everything in it (long paths and read-only files included) are removed when the owner goes.
#include <windows.h>

#include <string>
#include <string_view>

namespace kvela_test {

// "\\?\" in front of an absolute local path, so that platform calls take any length.
inline std::wstring Prefixed(const std::wstring& path) {
  return path.compare(0, 4, L"\\\\?\\") == 0 ? path : L"\\\\?\\" + path;
}

inline void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  const std::wstring pattern = Prefixed(folder + L"\\*");
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = folder + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        SetFileAttributesW(Prefixed(child).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(Prefixed(child).c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(Prefixed(folder).c_str());
}

// Writes the bytes as the whole file (created or truncated); false on any failure.
inline bool WriteBytes(const std::wstring& path, std::string_view bytes) {
  HANDLE file = CreateFileW(Prefixed(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  return CloseHandle(file) && ok;
}

// The whole file, or "<unreadable>" when it cannot be opened.
inline std::string ReadBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(Prefixed(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<unreadable>";
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

inline bool MakeFolder(const std::wstring& path) {
  return CreateDirectoryW(Prefixed(path).c_str(), nullptr) != FALSE;
}

// Names of the folder's entries other than "." and "..", in listing order.
inline std::wstring ListNames(const std::wstring& folder) {
  std::wstring names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(Prefixed(folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names += (names.empty() ? L"" : L"|") + name;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

class TScratchFolder {
public:
  TScratchFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    std::wstring base(temp, length);
    if (!base.empty() && base.back() == L'\\') base.pop_back();
    static unsigned counter = 0;
    for (unsigned attempt = 0; attempt < 100 && Folder.empty(); ++attempt) {
      const std::wstring candidate = base + L"\\kvela-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                     std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++counter);
      if (MakeFolder(candidate)) Folder = candidate;
    }
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  ~TScratchFolder() {
    if (!Folder.empty()) RemoveTree(Folder);
  }

  // Without a trailing backslash; empty when the folder could not be made.
  const std::wstring& Path() const { return Folder; }
  std::wstring operator/(std::wstring_view name) const { return Folder + L"\\" + std::wstring(name); }

private:
  std::wstring Folder;
};

}  // namespace kvela_test
