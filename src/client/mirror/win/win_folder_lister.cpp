#include "client/mirror/win/win_folder_lister.h"

#include <windows.h>

#include <climits>

#include "fs/win/file_facts.h"
#include "fs/win/find64.h"
#include "fs/win/folder_identity.h"
#include "paths/long_path.h"
#include "paths/paths.h"
#include "text/win/ansi.h"
#include "fs/win/is_folder.h"

uint32_t TWinFolderLister::ListFolder(const std::wstring& folder, std::vector<TSearchRec64>& entries) {
  entries.clear();
  TFolderListing listing;
  uint32_t code = listing.First(AddBackslashW(folder) + L"*.*", faAnyFile);
  while (code == 0) {
    entries.push_back(listing.Entry());
    code = listing.Next();
  }
  return code;
}

bool TWinFolderLister::FolderIdentity(const std::wstring& folder, TFolderIdentity& identity) {
  return ReadFolderIdentity(folder, true, identity);
}

bool TWinFolderLister::DirExists(const std::wstring& folder) {
  // A prefixed path is meant name by name; the 8-bit way would drop its prefix and with it a
  // trailing dot or blank of a name.
  const bool exact = folder.starts_with(L"\\\\?\\");
  if (!exact) {
    const std::string ansi = WideToAnsi(folder);
    if (AnsiToWide(ansi) == folder) return DirExists64(ansi);
  }
  // The 8-bit form of a path that lost characters names some other folder or none: ask by the
  // wide path.
  std::wstring path = exact ? folder : LongPathW(folder);
  // One trailing backslash is ignored, except the one of a drive root.
  if (path.size() > 1 && path.back() == L'\\' && path[path.size() - 2] != L':') path.pop_back();
  return IsFolderAt(path);
}

bool TWinFolderLister::FindEntry(const std::wstring& path, TSearchRec64& rec) { return FindEntry64(path, rec); }

// The file system matches names by the system's simple upper-case mapping, which the invariant
// locale's upper-casing applies (no linguistic rules, no change of length).
std::wstring TWinFolderLister::NameKey(std::wstring_view name) {
  std::wstring key(name);
  bool ascii = true;
  for (wchar_t& c : key) {
    if (c >= L'a' && c <= L'z') {
      c = static_cast<wchar_t>(c - (L'a' - L'A'));
    } else if (c >= 0x80) {
      ascii = false;
    }
  }
  if (ascii || key.size() > static_cast<std::size_t>(INT_MAX)) return key;
  const int length = static_cast<int>(key.size());
  std::wstring upper(key.size(), L'\0');
  const int written = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.data(), length, upper.data(), length,
                                    nullptr, nullptr, 0);
  if (written != length) return key;
  return upper;
}

std::string TWinFolderLister::AnsiPath(std::wstring_view path) { return WideToAnsi(path); }
