#pragma once
// The write-out of a copied file's data to the disk, and the one wait at the end of many write-outs
// that puts all of them there. A copy leaves the data in the cache, where a power cut can lose it
// while the file's name, size and time survive.
#include <windows.h>

#include <cstdint>
#include <string>

// Writes the file's data out to the disk: where the platform can do so without flushing the disk's
// own cache (NtFlushBuffersFileEx with FLUSH_FLAGS_FILE_DATA_ONLY), that, which FlushWritesOnVolume
// completes; else a full flush. A read-only file loses the bit for the moment it is opened. The path
// is used in its "\\?\" form. 0, or the platform's error.
[[nodiscard]] uint32_t WriteOutFile(const std::wstring& path) noexcept;

// Puts everything written on the folder's volume on the disk: one full flush of a small file of
// that name in the folder (created and removed again), which flushes the disk's cache behind the
// write-outs the copies started. 0, or the platform's error.
[[nodiscard]] uint32_t FlushWritesOnVolume(const std::wstring& folder, const std::wstring& scratchName) noexcept;
