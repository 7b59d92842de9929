#include "client/mirror/win/staged_copy.h"

#include <windows.h>

#include <utility>

#include "client/mirror/dir_content.h"
#include "client/mirror/sync_files.h"
#include "client/mirror/sync_paths.h"
#include "fs/win/file_facts.h"
#include "fs/win/file_ops.h"
#include "base/win/last_error.h"
#include "fs/win/file_record.h"

namespace {

// The attributes that make the platform refuse to replace a file.
constexpr DWORD kGuardBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The staged copy, removed unless it has been renamed into place.
class TStagedFile {
public:
  explicit TStagedFile(std::wstring path) : path_(std::move(path)) {}
  TStagedFile(const TStagedFile&) = delete;
  TStagedFile& operator=(const TStagedFile&) = delete;
  ~TStagedFile() {
    if (!placed_) (void)DeleteExactFile64(path_);
  }
  [[nodiscard]] const std::wstring& Path() const noexcept { return path_; }
  void Placed() noexcept { placed_ = true; }

private:
  std::wstring path_;
  bool placed_ = false;
};

// CopyDone when the copy at `copied` has the size the scan saw and the source still has the size and
// time the scan saw; else why not.
uint32_t CheckCopy(const std::wstring& source, const std::wstring& copied, const TSearchRec64& seen) {
  // Wine's copy reports success when reading the source fails midway (a share that went away), and
  // leaves the part it wrote.
  WIN32_FILE_ATTRIBUTE_DATA made;
  if (!GetFileAttributesExW(copied.c_str(), GetFileExInfoStandard, &made)) return LastErrorOr(ERROR_GEN_FAILURE);
  if (RecordSize(made.nFileSizeHigh, made.nFileSizeLow) != seen.Size64) return CopyIncomplete;
  // A file rewritten on the network while it was copied may have given a mix of old and new bytes:
  // its size and time are read again, as its listing gave them to the scan.
  WIN32_FILE_ATTRIBUTE_DATA current;
  if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &current)) return LastErrorOr(CopySourceChanged);
  TSearchRec64 now;
  SetSizeAndTime(now, current);
  return SameFileFacts(seen, now) ? CopyDone : CopySourceChanged;
}

}  // namespace

uint32_t NewFileCopy(const std::wstring& source, const std::wstring& target, const TSearchRec64& seen) {
  // The name is taken only when nothing has it, so that nothing old is ever written over.
  if (!CopyFileW(source.c_str(), target.c_str(), TRUE)) return LastErrorOr(ERROR_GEN_FAILURE);
  const uint32_t checked = CheckCopy(source, target, seen);
  // The file is this copy's own: one that is not the file the scan saw goes again.
  if (checked != CopyDone) (void)DeleteExactFile64(target);
  return checked;
}

uint32_t StagedCopy(const std::wstring& source, const std::wstring& target, const TSearchRec64& seen,
                    uint64_t serial) {
  const std::size_t slash = target.find_last_of(L'\\');
  if (slash == std::wstring::npos) return ERROR_INVALID_NAME;
  TStagedFile staged(target.substr(0, slash + 1) + StagedCopyName(GetCurrentProcessId(), serial));

  if (!CopyFile64(source, staged.Path())) return LastErrorOr(ERROR_GEN_FAILURE);
  if (const uint32_t checked = CheckCopy(source, staged.Path(), seen); checked != CopyDone) return checked;

  // A link that stands in the target's place now belongs elsewhere: it is neither replaced nor
  // written through. A read-only, hidden or system target would refuse the replace; its bits go
  // back if the rename fails, so that a failed copy leaves the old file as it was.
  const DWORD old = GetFileAttributesW(target.c_str());
  if (old != INVALID_FILE_ATTRIBUTES && (old & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0 &&
      IsLinkEntry(target))
    return CopyLinkInTheWay;
  const bool unguard = old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) == 0 && (old & kGuardBits) != 0;
  if (unguard) {
    const DWORD plain = old & ~kGuardBits;
    (void)SetFileAttributesW(target.c_str(), plain != 0 ? plain : FILE_ATTRIBUTE_NORMAL);
  }
  if (!MoveFileExW(staged.Path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const uint32_t error = LastErrorOr(ERROR_GEN_FAILURE);
    if (unguard) (void)SetFileAttributesW(target.c_str(), old);
    return error;
  }
  staged.Placed();
  return CopyDone;
}
