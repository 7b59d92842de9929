#pragma once
// The snapshot scan's file system on Windows: the long-path aware listings and look-ups of the file
// toolkit, the system's case rule for names and its ANSI code page.
#include "client/mirror/folder_lister.h"

class TWinFolderLister final : public IFolderLister {
public:
  [[nodiscard]] uint32_t ListFolder(const std::wstring& folder, std::vector<TSearchRec64>& entries) override;
  [[nodiscard]] bool FolderIdentity(const std::wstring& folder, TFolderIdentity& identity) override;
  [[nodiscard]] bool DirExists(const std::wstring& folder) override;
  [[nodiscard]] bool FindEntry(const std::wstring& path, TSearchRec64& rec) override;
  [[nodiscard]] std::wstring NameKey(std::wstring_view name) override;
  [[nodiscard]] std::string AnsiPath(std::wstring_view path) override;
};
