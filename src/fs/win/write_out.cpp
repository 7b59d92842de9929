/*
 * Pushes file data out to the disk and answers with a Windows error code. WriteOutFile reopens one
 * file by path and tries the data-only flush before FlushFileBuffers, lifting a read-only
 * attribute for as long as that takes. FlushWritesOnVolume instead flushes a scratch file that it
 * makes in the folder and deletes again.
 */
#include "fs/win/write_out.h"

#include "base/win/handles.h"
#include "base/win/last_error.h"
#include "paths/long_path.h"

namespace {

// The data-only flush of newer systems: the file's data goes to the disk, without its metadata and
// without flushing the disk's cache (its flag FLUSH_FLAGS_FILE_DATA_ONLY).
using TFlushBuffersFileEx = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, void*);
constexpr ULONG kFlushFileDataOnly = 0x1;

TFlushBuffersFileEx DataOnlyFlush() noexcept {
  // Looked up once and kept; null where ntdll lacks the export, which sends StartWriteOut straight
  // to FlushFileBuffers.
  static const TFlushBuffersFileEx flush = [] {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr ? nullptr
                            : reinterpret_cast<TFlushBuffersFileEx>(
                                  reinterpret_cast<void*>(GetProcAddress(ntdll, "NtFlushBuffersFileEx")));
  }();
  return flush;
}

uint32_t StartWriteOut(HANDLE file) noexcept {
  if (const TFlushBuffersFileEx flush = DataOnlyFlush()) {
    struct {
      void* Status;
      ULONG_PTR Information;
    } io{};
    // A negative status is a warning or an error; it is not reported, because the full flush below
    // then decides the result.
    if (flush(file, kFlushFileDataOnly, nullptr, 0, &io) >= 0) return ERROR_SUCCESS;
  }
  return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace

namespace {

uint32_t WriteOutOpened(const std::wstring& path) noexcept {
  // Others may read, write or rename it meanwhile: the write-out only needs it open.
  TKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return LastErrorOr(ERROR_OPEN_FAILED);
  const uint32_t result = StartWriteOut(file.get());
  // A failed flush keeps its own code; an error from closing counts only after a flush that went
  // well.
  return file.close() || result != ERROR_SUCCESS ? result : LastErrorOr(ERROR_WRITE_FAULT);
}

}  // namespace

uint32_t WriteOutFile(const std::wstring& path) noexcept {
  try {
    const std::wstring p = PrefixedPathW(path);
    const uint32_t result = WriteOutOpened(p);
    if (result != ERROR_ACCESS_DENIED) return result;
    const DWORD attributes = GetFileAttributesW(p.c_str());
    // Without the read-only attribute the denial has another cause, which changing attributes
    // would not cure.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return result;
    if (!SetFileAttributesW(p.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return LastErrorOr(result);
    // The result is held back so that the saved attributes are put back after a failed attempt
    // too.
    const uint32_t written = WriteOutOpened(p);
    (void)SetFileAttributesW(p.c_str(), attributes);
    return written;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

uint32_t FlushWritesOnVolume(const std::wstring& folder, const std::wstring& scratchName) noexcept {
  try {
    const std::wstring path = folder + L"\\" + scratchName;
    // CREATE_NEW refuses a name already in use, so the deletion below is reached only for a file
    // made here.
    TKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
    if (!file.valid()) return LastErrorOr(ERROR_OPEN_FAILED);
    const uint32_t result = FlushFileBuffers(file.get()) ? ERROR_SUCCESS : LastErrorOr(ERROR_WRITE_FAULT);
    (void)file.close();
    (void)DeleteFileW(path.c_str());
    return result;
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}
