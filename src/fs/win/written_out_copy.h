#pragma once
// A file copy, the write-out of a file's data to the disk, and the one wait at the end of many
// write-outs that puts all of them there. A copy leaves the data in the cache, where a power cut
// can lose it while the file's name, size and time survive.
#include <windows.h>

#include <cstdint>
#include <string>

// What the copy read from the source, as its open handle told it at the end of the copy.
struct TCopiedFile {
  int64_t BytesWritten = 0;
  int64_t SourceSize = -1;
  FILETIME SourceWriteTime{};
};

// Copies the source to a new file `target` (never over an existing one: ERROR_FILE_EXISTS), with
// the source's last-write time and its read-only, hidden, system and archive bits. 0, or the
// platform's error; a target the copy created is removed again when the copy fails. The paths are
// used unchanged.
[[nodiscard]] uint32_t CopyFileWrittenOut(const std::wstring& source, const std::wstring& target,
                                          TCopiedFile& copied) noexcept;

// Writes the file's data out to the disk: where the platform can do so without flushing the disk's
// own cache (NtFlushBuffersFileEx with FLUSH_FLAGS_FILE_DATA_ONLY), that, which FlushWritesOnVolume
// completes; else a full flush. A read-only file loses the bit for the moment it is opened. The path
// is used in its "\\?\" form. 0, or the platform's error.
[[nodiscard]] uint32_t WriteOutFile(const std::wstring& path) noexcept;

// Puts everything written on the folder's volume on the disk: one full flush of a small file of
// that name in the folder (created and removed again), which flushes the disk's cache behind the
// write-outs the copies started. 0, or the platform's error.
[[nodiscard]] uint32_t FlushWritesOnVolume(const std::wstring& folder, const std::wstring& scratchName) noexcept;
