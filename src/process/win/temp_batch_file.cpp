/*
 * Creates a batch file under a free name, fills it and deletes it when its owner goes. The
 * constructor tries one name after another and asks for the text only once a name is won, since
 * the text may depend on the path. Path_ carries the ownership: while it is set, the file is this
 * object's to delete.
 */
#include "process/win/temp_batch_file.h"

#include <windows.h>
#include <shlobj.h>

#include <utility>

#include "base/exception.h"
#include "paths/long_path.h"
#include "process/package_batch.h"
#include "paths/paths.h"
#include "text/win/ansi.h"
#include "base/win/handles.h"
#include "paths/win/platform_path.h"

namespace {

// Enough for every start one millisecond can hold; beyond that the folder is not usable.
constexpr unsigned kMaxAttempts = 100;

void ForceFolder(const std::string& folder) {
  if (folder.empty()) return;
  const std::wstring wide = AnsiToWide(RemoveBackslash(folder));
  if (GetFileAttributesW(LongPathW(wide).c_str()) != INVALID_FILE_ATTRIBUTES) return;
  // Failure shows when the file cannot be created.
  (void)SHCreateDirectoryExW(nullptr, wide.c_str(), nullptr);
}

// A name that is held: an existing file, or one whose deletion is still pending.
bool NameTaken(DWORD error) noexcept {
  // Access denied also comes from a folder without write permission; the attempts then run out and
  // the constructor throws.
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
}

[[nodiscard]] bool WriteAll(HANDLE file, const std::string& bytes) noexcept {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != FALSE &&
         written == bytes.size();
}

}  // namespace

TTempBatchFile::TTempBatchFile(const std::string& folder, const std::string& ownProgramPath, uint32_t stamp,
                               const std::function<std::string(const std::string& path)>& text) {
  ForceFolder(folder);
  for (unsigned attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const std::string path = PackageBatchName(folder, ownProgramPath, stamp, attempt);
    const std::wstring widePath = PlatformPath(path);
    TKernelHandle file(CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
    if (!file.valid()) {
      const DWORD error = GetLastError();
      if (NameTaken(error) && attempt + 1 < kMaxAttempts) continue;
      throw Exception("Unable to create the temporary batch file " + path);
    }
    // Set before writing, so that Remove can find the file on the failure paths below: a
    // constructor that throws never reaches the destructor.
    Path_ = path;
    bool written = false;
    try {
      written = WriteAll(file.get(), text(path)) && file.close();
    } catch (...) {
      // The handle shares nothing, so the file cannot be deleted until it is closed.
      file.reset();
      Remove();
      throw;
    }
    if (!written) {
      file.reset();
      Remove();
      throw Exception("Unable to write the temporary batch file " + path);
    }
    return;
  }
  throw Exception("Unable to create a temporary batch file in " + folder);
}

TTempBatchFile::~TTempBatchFile() { Remove(); }

// The source is left with an empty path, so its destructor deletes nothing.
TTempBatchFile::TTempBatchFile(TTempBatchFile&& other) noexcept : Path_(std::exchange(other.Path_, {})) {}

TTempBatchFile& TTempBatchFile::operator=(TTempBatchFile&& other) noexcept {
  if (this != &other) {
    // The file held so far goes first; once its path is overwritten, nothing would remove it.
    Remove();
    Path_ = std::exchange(other.Path_, {});
  }
  return *this;
}

void TTempBatchFile::Remove() noexcept {
  if (Path_.empty()) return;
  // Already gone when the batch file's own "del" ran.
  (void)DeleteFileW(PlatformPath(Path_).c_str());
  Path_.clear();
}
