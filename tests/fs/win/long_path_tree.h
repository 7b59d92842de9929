#pragma once
// Folders and files of an exact path length inside a scratch folder, for the long-path cases.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "support/win/file_times.h"
#include "support/win/scratch_folder.h"

// A chain of folders below the scratch folder (levels of at most 100 letters) whose full path has
// exactly `length` characters. Throws when the length cannot be reached or a level cannot be made.
inline std::wstring FolderOfLength(const ScratchFolder& scratch, size_t length, wchar_t letter) {
  if (length < scratch.Path().size() + 2) throw std::runtime_error("scratch path too long");
  std::wstring relative;
  size_t size = scratch.Path().size();
  while (length - size > 101) {
    relative += std::wstring(relative.empty() ? 0 : 1, L'\\') + std::wstring(100, letter);
    size += 101;
  }
  relative += std::wstring(relative.empty() ? 0 : 1, L'\\') + std::wstring(length - size - 1, letter);
  return scratch.MakeFolder(relative);
}

// A file with these bytes whose full path has exactly `length` characters; its name is `nameLength`
// letters long.
inline std::wstring FileOfLength(const ScratchFolder& scratch, size_t length, std::string_view bytes,
                                 size_t nameLength = 20) {
  const std::wstring folder = FolderOfLength(scratch, length - nameLength - 1, L'd');
  const std::wstring path = folder + L"\\" + std::wstring(nameLength, L'f');
  if (!WriteFileBytes(path, bytes)) throw std::runtime_error("cannot write a long-path file");
  return path;
}

// Sets the last write time (UTC) of a file or folder, 700 ms past the second: the fraction these
// tests expect the listings to carry.
inline bool SetWriteTimeUtc(const std::wstring& path, WORD year, WORD month, WORD day, WORD hour, WORD minute,
                            WORD second) {
  return SetWriteTime(path, year, month, day, hour, minute, second, 700);
}

inline DWORD AttributesOf(const std::wstring& path) { return GetFileAttributesW(LongPathForm(path).c_str()); }
inline bool Exists(const std::wstring& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }
