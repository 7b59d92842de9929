/*
 * Overwrites a file's content while keeping the file itself: it is opened or created, written from
 * the start in chunks, cut to the new length and flushed.
 */
#include "fs/win/in_place_file.h"

#include "paths/long_path.h"
#include "base/win/handles.h"

namespace {

constexpr DWORD kMaxChunk = 1u << 24;

}  // namespace

bool WriteAllBytes(HANDLE file, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > kMaxChunk ? kMaxChunk : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    // A partial write goes on with the rest, but one of zero bytes would repeat forever and counts
    // as failure.
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool WriteFileInPlace(const std::wstring& path, std::string_view bytes, TInPlaceReaders readers) noexcept {
  try {
    const DWORD sharing = readers == TInPlaceReaders::Allowed ? FILE_SHARE_READ : 0;
    TKernelHandle file(CreateFileW(LongPathW(path).c_str(), GENERIC_WRITE, sharing, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    // SetEndOfFile cuts at the position the writing reached, so it must follow it: 10 bytes
    // written over 25 leave 10.
    const bool written = WriteAllBytes(file.get(), bytes) && SetEndOfFile(file.get()) != FALSE &&
                         FlushFileBuffers(file.get()) != FALSE;
    // Closing comes first in the condition, so its own failure counts too.
    return file.close() && written;
  } catch (...) {
    return false;
  }
}
