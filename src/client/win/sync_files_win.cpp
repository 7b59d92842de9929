/*
 * Carries out the synchronisation's file operations on Windows, mostly by passing them to shared
 * helpers. Folder creation alone chooses between two ways, by whether the name survives conversion
 * to 8-bit text.
 */
#include "client/win/sync_files_win.h"

#include <windows.h>

#include "files/win/file_facts.h"
#include "files/win/file_ops.h"
#include "files/win/folder_overlap_win.h"
#include "files/win/substitute_drives_win.h"
#include "system/paths.h"
#include "system/win/ansi.h"

namespace {

// The failure value has every bit set, the directory bit too, so it must be ruled out first.
bool IsFolderW(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(LongPathW(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Creates the folder and its missing parents by their wide names.
bool ForceDirsW(std::wstring folder) {
  while (folder.size() > 1 && folder.back() == L'\\') folder.pop_back();
  if (folder.empty()) return false;
  if (IsFolderW(folder)) return true;
  const std::size_t cut = folder.rfind(L'\\');
  // No parent is left to create, as with "C:" when the drive is missing; this ends the recursion.
  if (cut == std::wstring::npos || cut == 0) return false;
  const std::wstring parent = folder.substr(0, cut);
  if (!IsFolderW(parent) && !ForceDirsW(parent)) return false;
  // The result is ignored because the check below decides: a folder that another process made
  // meanwhile counts as success.
  CreateDirectoryW(LongPathW(folder).c_str(), nullptr);
  return IsFolderW(folder);
}

}  // namespace

bool TWinSyncFiles::ForceDirs(const std::wstring& folder) {
  const std::string ansi = WideToAnsi(folder);
  if (AnsiToWide(ansi) == folder) return ForceDirs64(ansi);
  // A name outside the code page has no 8-bit form that names it: the folders go by their wide names.
  return ForceDirsW(folder);
}

bool TWinSyncFiles::FileExists(const std::string& path) { return FileExists64(path); }

bool TWinSyncFiles::Copy(const std::wstring& source, const std::wstring& target) {
  return CopyFile64(source, target);
}

void TWinSyncFiles::DeletePath(const std::string& path) { DeletePath64(path); }

// The leading :: picks the free function; without it the method would call itself endlessly. The
// same holds for the two Subst methods.
bool TWinSyncFiles::FoldersOverlap(const std::wstring& first, const std::wstring& second) {
  return ::FoldersOverlap(first, second);
}

char TWinSyncFiles::CreateSubst(const std::string& folder) { return ::CreateSubst(folder); }

void TWinSyncFiles::RemoveSubst(char letter) { (void)::RemoveSubst(letter); }

std::string TWinSyncFiles::AnsiPath(std::wstring_view path) { return WideToAnsi(path); }

std::wstring TWinSyncFiles::WidePath(std::string_view path) { return AnsiToWide(path); }
