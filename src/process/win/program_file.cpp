/*
 * Opens a program file and lets CheckProgramImage judge it through TFileBytes, which reads pieces
 * straight from the open handle. The size is taken once, before the check.
 */
#include "process/win/program_file.h"

#include <windows.h>

#include "text/win/ansi.h"
#include "base/win/handles.h"
#include "paths/win/platform_path.h"

namespace {

// Borrows the handle: CheckProgramFile owns it and must keep it open while the check runs.
class TFileBytes final : public IProgramBytes {
public:
  TFileBytes(HANDLE file, uint64_t size) noexcept : file_(file), size_(size) {}
  uint64_t Size() const noexcept override { return size_; }
  bool Read(uint64_t offset, std::size_t count, std::string& bytes) noexcept override {
    try {
      bytes.assign(count, '\0');
    } catch (...) {
      return false;
    }
    std::size_t done = 0;
    while (done < count) {
      // The offset travels with each call, so no separate seek is needed. Position 0x100000010 is
      // split into Offset 0x10 and OffsetHigh 1.
      OVERLAPPED at{};
      const uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      DWORD read = 0;
      // A read may deliver less than asked, hence the loop; zero bytes mean the end of the file,
      // and going on would never finish.
      if (!ReadFile(file_, bytes.data() + done, static_cast<DWORD>(count - done), &read, &at) || read == 0) return false;
      done += read;
    }
    return true;
  }

private:
  HANDLE file_;
  uint64_t size_;
};

}  // namespace

// The image is set only when Ok is returned. Ok means that the check ran, not that the program is
// Complete.
TReadResult CheckProgramFile(const std::string& path, TProgramImage& image) {
  // Sharing reading only, as for every whole-file read: a file that someone is still writing is
  // not judged by what has arrived so far.
  const TKernelHandle file(CreateFileW(PlatformPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TReadResult::Missing : TReadResult::Failed;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return TReadResult::Failed;
  TFileBytes bytes(file.get(), static_cast<uint64_t>(size.QuadPart));
  image = CheckProgramImage(bytes);
  return TReadResult::Ok;
}
