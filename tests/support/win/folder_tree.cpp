/*
 * Walks a folder depth first and gathers its entries in one map shared by all levels of the
 * recursion.
 */
#include "support/win/folder_tree.h"

#include <windows.h>

#include "support/win/scratch_folder.h"

namespace {

// The prefix is empty or ends in a backslash, so b.txt in subfolder a gets the key "a\b.txt". An
// entry whose attributes cannot be read is treated as a file.
void CollectTree(const std::wstring& folder, const std::wstring& prefix, std::map<std::wstring, std::string>& tree) {
  for (const std::wstring& name : FolderEntryNames(folder)) {
    const std::wstring path = folder + L"\\" + name;
    const DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      tree[prefix + name] = "<folder>";
      CollectTree(path, prefix + name + L"\\", tree);
    } else {
      tree[prefix + name] = ReadFileBytes(path).value_or("<unreadable>");
    }
  }
}

}  // namespace

std::map<std::wstring, std::string> TreeOf(const std::wstring& folder) {
  std::map<std::wstring, std::string> tree;
  CollectTree(folder, L"", tree);
  return tree;
}
