#include "markertool/win/whole_file.h"

#include <windows.h>

#include "markertool/marker_path.h"
#include "markertool/win/file_handle.h"

namespace {

[[nodiscard]] bool WriteAll(HANDLE file, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

[[nodiscard]] bool WriteNewFile(const std::wstring& path, std::string_view bytes) noexcept {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  // Flushed before the move, so that the name never points at data still in the cache.
  return WriteAll(file.Get(), bytes) && FlushFileBuffers(file.Get()) && file.CloseChecked();
}

}  // namespace

bool ReplaceWholeFile(const std::wstring& path, std::string_view bytes) noexcept {
  try {
    // The process id keeps two runs at the same moment from sharing one temporary file.
    const std::wstring target = ExtendedLengthPath(path);
    const std::wstring temporary = ExtendedLengthPath(path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp");
    if (WriteNewFile(temporary, bytes) &&
        MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
  } catch (...) {
    return false;
  }
}
