#include "fs/win/written_out_copy.h"

#include <vector>

#include "base/win/handles.h"
#include "paths/long_path.h"

namespace {

// The data-only flush of newer systems: the file's data goes to the disk, without its metadata and
// without flushing the disk's cache (its flag FLUSH_FLAGS_FILE_DATA_ONLY).
using TFlushBuffersFileEx = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, void*);
constexpr ULONG kFlushFileDataOnly = 0x1;

TFlushBuffersFileEx DataOnlyFlush() noexcept {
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
    if (flush(file, kFlushFileDataOnly, nullptr, 0, &io) >= 0) return ERROR_SUCCESS;
  }
  return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

uint32_t LastErrorOr(uint32_t fallback) noexcept {
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : fallback;
}

constexpr DWORD kCopiedAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD kCopyBufferSize = 256 * 1024;

// Copies the open source into the open target; 0 or the error of the step that failed.
uint32_t CopyData(HANDLE in, HANDLE out, TCopiedFile& copied) noexcept {
  thread_local std::vector<char> buffer;
  try {
    buffer.resize(kCopyBufferSize);
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(in, buffer.data(), kCopyBufferSize, &read, nullptr)) return LastErrorOr(ERROR_READ_FAULT);
    if (read == 0) return ERROR_SUCCESS;
    DWORD written = 0;
    if (!WriteFile(out, buffer.data(), read, &written, nullptr)) return LastErrorOr(ERROR_WRITE_FAULT);
    if (written != read) return ERROR_WRITE_FAULT;
    copied.BytesWritten += written;
  }
}

}  // namespace

uint32_t CopyFileWrittenOut(const std::wstring& source, const std::wstring& target, TCopiedFile& copied) noexcept {
  copied = TCopiedFile{};
  // Others may go on reading, writing or renaming the source: the facts read at the end tell.
  TKernelHandle in(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in.valid()) return LastErrorOr(ERROR_OPEN_FAILED);
  BY_HANDLE_FILE_INFORMATION before{};
  if (!GetFileInformationByHandle(in.get(), &before)) return LastErrorOr(ERROR_READ_FAULT);
  const DWORD attributes = before.dwFileAttributes & kCopiedAttributes;
  TKernelHandle out(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out.valid()) return LastErrorOr(ERROR_OPEN_FAILED);

  uint32_t result = CopyData(in.get(), out.get(), copied);
  BY_HANDLE_FILE_INFORMATION after{};
  if (result == ERROR_SUCCESS && !GetFileInformationByHandle(in.get(), &after)) result = LastErrorOr(ERROR_READ_FAULT);
  if (result == ERROR_SUCCESS) {
    copied.SourceSize = static_cast<int64_t>(static_cast<uint64_t>(after.nFileSizeHigh) << 32 | after.nFileSizeLow);
    copied.SourceWriteTime = after.ftLastWriteTime;
    // The network file's time, set last, so that a copy cut short never carries it.
    if (!SetFileTime(out.get(), nullptr, nullptr, &after.ftLastWriteTime)) result = LastErrorOr(ERROR_WRITE_FAULT);
  }
  if (!out.close() && result == ERROR_SUCCESS) result = LastErrorOr(ERROR_WRITE_FAULT);
  if (result != ERROR_SUCCESS) {
    // The file is this copy's own: nothing old is lost with it. A read-only one loses the bit first.
    (void)SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    (void)DeleteFileW(target.c_str());
  }
  return result;
}

namespace {

uint32_t WriteOutOpened(const std::wstring& path) noexcept {
  // Others may read, write or rename it meanwhile: the write-out only needs it open.
  TKernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return LastErrorOr(ERROR_OPEN_FAILED);
  const uint32_t result = StartWriteOut(file.get());
  return file.close() || result != ERROR_SUCCESS ? result : LastErrorOr(ERROR_WRITE_FAULT);
}

}  // namespace

uint32_t WriteOutFile(const std::wstring& path) noexcept {
  try {
    const std::wstring p = PrefixedPathW(path);
    const uint32_t result = WriteOutOpened(p);
    if (result != ERROR_ACCESS_DENIED) return result;
    const DWORD attributes = GetFileAttributesW(p.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return result;
    if (!SetFileAttributesW(p.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return LastErrorOr(result);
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
