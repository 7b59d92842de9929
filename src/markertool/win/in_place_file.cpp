#include "markertool/win/in_place_file.h"

#include <windows.h>

#include "system/long_path.h"
#include "system/win/handles.h"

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

}  // namespace

bool WriteFileInPlace(const std::wstring& path, std::string_view bytes) noexcept {
  try {
    // OPEN_ALWAYS keeps the file's entry (no new name appears in the folder) and, unlike CREATE_ALWAYS,
    // does not refuse a hidden marker. Readers may look at it meanwhile; nobody else writes it.
    TKernelHandle file(CreateFileW(LongPathW(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    return WriteAll(file.get(), bytes) && SetEndOfFile(file.get()) && FlushFileBuffers(file.get()) && file.close();
  } catch (...) {
    return false;
  }
}
