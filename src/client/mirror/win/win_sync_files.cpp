#include "client/mirror/win/win_sync_files.h"

#include <windows.h>

#include "client/mirror/sync_paths.h"
#include "client/mirror/win/staged_copy.h"
#include "fs/win/folder_identity.h"
#include "fs/win/write_out.h"
#include "fs/win/file_facts.h"
#include "fs/win/file_ops.h"
#include "fs/win/win_folder_overlap.h"
#include "fs/win/win_substitute_drives.h"
#include "paths/long_path.h"
#include "paths/paths.h"
#include "text/win/ansi.h"
#include "fs/win/folder_chain.h"

namespace {

bool MakeFolders(const std::wstring& folder) {
  // A prefixed path is created name by name: the 8-bit way would make "report" of "report.".
  if (folder.starts_with(L"\\\\?\\")) return ForceFolderChainW(folder);
  const std::string ansi = WideToAnsi(folder);
  if (AnsiToWide(ansi) == folder) return ForceDirs64(ansi);
  // A name outside the code page has no 8-bit form that names it: the folders go by their wide names.
  return ForceFolderChainW(folder);
}

}  // namespace

bool TWinSyncFiles::ForceDirs(const std::wstring& folder) {
  // The scan saw no link here, but one may have been put in its place since: nothing is written
  // through it.
  return MakeFolders(folder) && !IsLinkEntry(folder);
}

bool TWinSyncFiles::LeadsElsewhere(const std::wstring& folder) { return FolderLeadsElsewhere(folder); }

bool TWinSyncFiles::FileExists(const std::string& path) { return FileExists64(path); }

uint32_t TWinSyncFiles::Copy(const std::wstring& source, const std::wstring& target, const TSearchRec64& seen,
                             bool replaces) {
  if (!replaces) {
    const uint32_t result = NewFileCopy(source, target, seen);
    if (result != ERROR_FILE_EXISTS && result != ERROR_ALREADY_EXISTS) return result;
  }
  return StagedCopy(source, target, seen, stagedSerial_.fetch_add(1));
}

uint32_t TWinSyncFiles::WriteOut(const std::wstring& path) { return WriteOutFile(path); }

uint32_t TWinSyncFiles::FinishWrites(const std::wstring& folder) {
  // A scratch file of the staged copies' shape: one that a power cut leaves is swept like them.
  return FlushWritesOnVolume(folder, StagedCopyName(GetCurrentProcessId(), stagedSerial_.fetch_add(1)));
}

void TWinSyncFiles::DeleteOneFile(const std::wstring& path) { (void)DeleteExactFile64(path); }

bool TWinSyncFiles::FoldersOverlap(const std::wstring& first, const std::wstring& second) {
  return ::FoldersOverlap(first, second);
}

char TWinSyncFiles::CreateSubst(const std::string& folder) { return ::CreateSubst(folder); }

void TWinSyncFiles::RemoveSubst(char letter) { (void)::RemoveSubst(letter); }

std::string TWinSyncFiles::AnsiPath(std::wstring_view path) { return WideToAnsi(path); }

std::wstring TWinSyncFiles::WidePath(std::string_view path) { return AnsiToWide(path); }

std::wstring TWinSyncFiles::ExactPath(const std::wstring& folder) {
  if (folder.empty() || folder.starts_with(L"\\\\?\\")) return folder;
  // The configured text means what the platform makes of it (a relative path, "..", "/", a
  // trailing dot); only the names appended to it must be kept literally.
  const DWORD needed = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return folder;
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(folder.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return folder;
  full.resize(written);
  return PrefixedPathW(full);
}
