#include "client/install/win/install_program_file.h"

#include <windows.h>

#include "client/liveupdate/live_update_files.h"
#include "fs/shared_file_names.h"
#include "fs/win/file_facts.h"
#include "fs/win/file_ops.h"
#include "paths/paths.h"
#include "text/win/ansi.h"
#include "base/win/handles.h"
#include "paths/win/platform_path.h"
#include "process/win/program_file.h"

namespace {

// The copy's bytes reach the disk before its name changes: a power cut after the rename must not
// leave a program file of the right length whose tail was never written.
bool FlushToDisk(const std::string& path) {
  TKernelHandle file(CreateFileW(PlatformPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  const bool flushed = FlushFileBuffers(file.get()) != FALSE;
  return file.close() && flushed;
}

bool IsWholeCopy(const std::string& source, const std::string& copy) {
  TProgramImage image = TProgramImage::NotAProgram;
  const int64_t size = GetFileSize64(copy);
  return size >= 0 && size == GetFileSize64(source) && CheckProgramFile(copy, image) == TReadResult::Ok &&
         image == TProgramImage::Complete;
}

bool RenameOver(const std::string& from, const std::string& to) {
  if (FileExists64(to)) (void)ClearReadOnly64(to);
  return MoveFileExW(PlatformPath(from).c_str(), PlatformPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

}  // namespace

std::string PendingUpdatePath(const std::string& target) { return LiveUpdateFiles(target).Update; }

TProgramInstall InstallProgramFile(const std::string& source, const std::string& target) {
  // Beside the target, so that the final rename stays within one folder and one volume.
  const std::string staging = ChangeExt(target, SharedFile::IncomingExt);
  if (FileExists64(staging)) (void)ClearReadOnly64(staging);
  if (!CopyFile64(PlatformPath(source), PlatformPath(staging))) {
    (void)DeleteFile64(staging);
    return TProgramInstall::Failed;
  }
  // The copy keeps the source's attributes; a read-only one could not be replaced later.
  (void)ClearReadOnly64(staging);
  if (!FlushToDisk(staging) || !IsWholeCopy(source, staging)) {
    (void)DeleteFile64(staging);
    return TProgramInstall::Failed;
  }
  const bool targetThere = FileExists64(target);
  if (RenameOver(staging, target)) return TProgramInstall::Installed;
  if (targetThere && RenameOver(staging, PendingUpdatePath(target))) return TProgramInstall::LeftAsUpdate;
  (void)DeleteFile64(staging);
  return TProgramInstall::Failed;
}
