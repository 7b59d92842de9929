/*
 * Opens, positions, measures and closes one file whose handle and mode are kept together in a
 * FileHandle64. A successful open sets both; seeking and closing refuse a record that is marked
 * Closed or holds no valid handle. Opening and closing return an error code, while seeking returns
 * -1 and leaves the code in IoError, which a later success does not reset.
 */
#include "fs/win/file_handle64.h"

#include <windows.h>

#include "fs/win/file_facts.h"
#include "paths/long_path.h"
#include "paths/paths.h"
#include "text/win/ansi.h"

namespace {

uint32_t OpenExisting(FileHandle64& file, const std::wstring& platformPath, uint32_t access, uint32_t sharing) {
  file.Handle.reset(CreateFileW(platformPath.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
  if (!file.Handle.valid()) {
    const uint32_t error = GetLastError();
    file.Mode = TFileMode::Closed;
    // Zero means success to the callers, so a failure that left no error code still has to yield a
    // nonzero one.
    return error == 0 ? ERROR_OPEN_FAILED : error;
  }
  file.Mode = TFileMode::InOut;
  file.UnitSize = 1;
  return 0;
}

}  // namespace

uint32_t OpenFile64(FileHandle64& file, const std::string& path, uint32_t access, uint32_t sharing,
                    bool retryByWideName) {
  const std::string platformPath = LongPath(path);
  uint32_t result = OpenExisting(file, AnsiToWide(platformPath), access, sharing);
  if (result == 0 || !retryByWideName) return result;
  TSearchRec64 entry;
  std::wstring widePath;
  // When the look-up finds no entry, the code of the first attempt stands.
  if (FindWideEntry64(platformPath, entry, widePath)) result = OpenExisting(file, LongPathW(widePath), access, sharing);
  return result;
}

uint32_t CloseFile64(FileHandle64& file) noexcept {
  if (file.Mode == TFileMode::Closed || !file.Handle.valid()) {
    file.Mode = TFileMode::Closed;
    return kIoFileNotOpen;
  }
  file.Mode = TFileMode::Closed;
  if (file.Handle.close()) return 0;
  const uint32_t error = GetLastError();
  return error == 0 ? ERROR_INVALID_HANDLE : error;
}

int64_t SeekFile64(FileHandle64& file, TSeekOrigin origin, int64_t distance) noexcept {
  if (file.Mode == TFileMode::Closed || !file.Handle.valid()) {
    file.IoError = kIoFileNotOpen;
    return -1;
  }
  const DWORD method = origin == TSeekOrigin::Begin     ? FILE_BEGIN
                       : origin == TSeekOrigin::Current ? FILE_CURRENT
                                                        : FILE_END;
  // Distances count units, the platform counts bytes: with a UnitSize of 512, a distance of 3
  // moves 1536 bytes and position 1536 is returned as 3. Taking 0 as 1 keeps the division below
  // defined.
  const int64_t unit = file.UnitSize == 0 ? 1 : file.UnitSize;
  LARGE_INTEGER move{};
  move.QuadPart = distance * unit;
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(file.Handle.get(), move, &position, method)) {
    file.IoError = GetLastError();
    return -1;
  }
  return position.QuadPart / unit;
}

int64_t FileSizeByHandle64(FileHandle64& file) noexcept {
  const int64_t position = SeekFile64(file, TSeekOrigin::Current, 0);
  if (position < 0) return -1;
  const int64_t end = SeekFile64(file, TSeekOrigin::End, 0);
  if (end < 0) return -1;
  // The size is given out only once the old position is restored; after a -1 the position may have
  // moved.
  if (SeekFile64(file, TSeekOrigin::Begin, position) < 0) return -1;
  return end;
}
