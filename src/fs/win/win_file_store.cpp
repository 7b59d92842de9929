#include "fs/win/win_file_store.h"

#include <windows.h>

#include <string>
#include <vector>

#include "paths/long_path.h"
#include "paths/paths.h"
#include "text/win/ansi.h"
#include "fs/win/busy_file_retry.h"
#include "fs/win/file_record.h"
#include "fs/win/folder_chain.h"
#include "base/win/handles.h"
#include "fs/win/in_place_file.h"
#include "paths/win/platform_path.h"

namespace {

// Creates "<path>.<pid>-<tick>.tmp" beside the target; CREATE_NEW guarantees that no other file is
// taken over, and a clash (same process, same tick) moves on to the next number.
TKernelHandle CreateTempBeside(const std::wstring& widePath, std::wstring& tempPath) {
  const std::wstring pid = std::to_wstring(GetCurrentProcessId());
  const ULONGLONG tick = GetTickCount64();
  for (ULONGLONG attempt = 0; attempt < 100; ++attempt) {
    tempPath = LongPathW(widePath + L"." + pid + L"-" + std::to_wstring(tick + attempt) + L".tmp");
    TKernelHandle file(CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) return file;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  tempPath.clear();
  return TKernelHandle();
}

}  // namespace

TReadResult WinFileStore::ReadAll(const std::string& path, std::string& bytes) {
  bytes.clear();
  const std::wstring platformPath = PlatformPath(path);
  // Nobody may write the file in place while it is read; another start may replace it meanwhile
  // (the read goes on with the old file), and one that holds it is waited out briefly.
  TKernelHandle file;
  (void)RetryWhileBusy([&] {
    file.reset(CreateFileW(platformPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    return file.valid();
  });
  if (!file.valid()) {
    const DWORD error = GetLastError();
    lastReadError_ = error;
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TReadResult::Missing
                                                                          : TReadResult::Failed;
  }
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) bytes.reserve(static_cast<size_t>(size.QuadPart));
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
      lastReadError_ = GetLastError();
      bytes.clear();
      return TReadResult::Failed;
    }
    if (read == 0) break;
    bytes.append(buffer.data(), read);
  }
  return TReadResult::Ok;
}

bool WinFileStore::ReplaceAll(const std::string& path, std::string_view bytes) {
  const std::wstring widePath = AnsiToWide(path);
  if (widePath.empty()) return false;
  std::wstring tempPath;
  TKernelHandle temp = CreateTempBeside(widePath, tempPath);
  // A folder that refuses new files (the user may change the file but not create one there).
  if (!temp.valid()) return WriteFileInPlace(widePath, bytes, TInPlaceReaders::Shut);
  const std::wstring target = LongPathW(widePath);
  // The data must be on the disk before the move makes it the file: a crash after the move may not
  // leave an empty or half-written file behind.
  const bool written = WriteAllBytes(temp.get(), bytes) && FlushFileBuffers(temp.get()) != FALSE;
  const bool closed = temp.close();
  // Another start that reads the file at this moment is waited out briefly.
  if (written && closed && RetryWhileBusy([&] {
        return MoveFileExW(tempPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
      }))
    return true;
  DeleteFileW(tempPath.c_str());
  return false;
}

bool WinFileStore::Append(const std::string& path, std::string_view bytes) {
  const std::wstring platformPath = PlatformPath(path);
  if (platformPath.empty()) return false;
  // Several starts append at once: each write of append-only access lands whole at the end, so the
  // file is shared for writing, and a moment when another start replaces it is waited out.
  TKernelHandle file;
  (void)RetryWhileBusy([&] {
    file.reset(CreateFileW(platformPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
  });
  if (!file.valid()) return false;
  const bool written = WriteAllBytes(file.get(), bytes);
  return file.close() && written;
}

bool WinFileStore::Remove(const std::string& path) {
  const std::wstring platformPath = PlatformPath(path);
  if (platformPath.empty()) return false;
  if (DeleteFileW(platformPath.c_str())) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

int64_t WinFileStore::Size(const std::string& path) {
  const std::wstring platformPath = PlatformPath(path);
  if (platformPath.empty()) return -1;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(platformPath.c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return RecordSize(data.nFileSizeHigh, data.nFileSizeLow);
}

bool WinFileStore::ForceDirs(const std::string& folder) { return ForceFolderChainW(AnsiToWide(folder)); }
