/*
 * Hands each listing call unchanged to one real Windows lister, so a derived class overrides just
 * the step it wants to alter and calls the base method for the true answer.
 */
#pragma once
// The real file system behind the listing interface, for test listers that change one step of it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/mirror/folder_scan.h"
#include "client/mirror/win/win_folder_lister.h"

class ForwardingLister : public IFolderLister {
public:
  // Nothing is cleared, filtered or translated here: the result code and entries are the real
  // lister's own.
  uint32_t ListFolder(const std::wstring& folder, std::vector<TSearchRec64>& entries) override {
    return files_.ListFolder(folder, entries);
  }
  bool FolderIdentity(const std::wstring& folder, TFolderIdentity& identity) override {
    return files_.FolderIdentity(folder, identity);
  }
  bool DirExists(const std::wstring& folder) override { return files_.DirExists(folder); }
  bool FindEntry(const std::wstring& path, TSearchRec64& rec) override { return files_.FindEntry(path, rec); }
  std::wstring NameKey(std::wstring_view name) override { return files_.NameKey(name); }
  std::string AnsiPath(std::wstring_view path) override { return files_.AnsiPath(path); }

private:
  // Private, so derived listers reach it only through the forwarding methods above.
  TWinFolderLister files_;
};
