#pragma once
// An open file as the fallbacks of the file facts use it, with 64-bit positions.
#include <cstdint>
#include <string>

#include "base/win/handles.h"

enum class TFileMode { Closed, InOut };

enum class TSeekOrigin { Begin, Current, End };

// Noted when an operation needs an open file and the record has none.
constexpr uint32_t kIoFileNotOpen = 103;

// Owns its handle: the file is closed with the record at the latest.
struct FileHandle64 {
  TKernelHandle Handle;
  TFileMode Mode = TFileMode::Closed;
  uint32_t UnitSize = 1;  // positions and sizes count bytes
  uint32_t IoError = 0;   // the last failure of SeekFile64: kIoFileNotOpen or the platform's code
};

// Opens an existing file (an open file in the record is closed first); 0 or the platform's error
// code. With retryByWideName, a path whose 8-bit name lost characters is opened by the entry's wide
// name when the plain open fails.
[[nodiscard]] uint32_t OpenFile64(FileHandle64& file, const std::string& path, uint32_t access, uint32_t sharing,
                                  bool retryByWideName);
// 0, kIoFileNotOpen, or the platform's code; the record is closed afterwards either way, as a handle
// whose close failed cannot be used again.
[[nodiscard]] uint32_t CloseFile64(FileHandle64& file) noexcept;
// The new position, or -1 with IoError noted.
[[nodiscard]] int64_t SeekFile64(FileHandle64& file, TSeekOrigin origin, int64_t distance) noexcept;
// The size, the position left where it was; -1 when the file is not open or cannot be positioned.
[[nodiscard]] int64_t FileSizeByHandle64(FileHandle64& file) noexcept;
