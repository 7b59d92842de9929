#pragma once
// The file operations of a run as a test stands them in: every operation succeeds and touches
// nothing, paths convert as the fake listings' do. Tests derive from it and override only what
// they watch or make fail.
#include <cstdint>
#include <string>
#include <string_view>

#include "fake_folder_lister.h"
#include "client/mirror/sync_files.h"

class FakeSyncFiles : public ISyncFiles {
public:
  bool ForceDirs(const std::wstring&) override { return true; }
  bool LeadsElsewhere(const std::wstring&) override { return false; }
  bool FileExists(const std::string&) override { return false; }
  uint32_t Copy(const std::wstring&, const std::wstring&, const TSearchRec64&, bool) override { return CopyDone; }
  uint32_t WriteOut(const std::wstring&) override { return 0; }
  uint32_t FinishWrites(const std::wstring&) override { return 0; }
  void DeleteOneFile(const std::wstring&) override {}
  bool FoldersOverlap(const std::wstring&, const std::wstring&) override { return false; }
  char CreateSubst(const std::string&) override { return 0; }
  void RemoveSubst(char) override {}
  std::string AnsiPath(std::wstring_view path) override { return fake_fs::Ansi(path); }
  std::wstring WidePath(std::string_view path) override { return fake_fs::Wide(path); }
  std::wstring ExactPath(const std::wstring& folder) override { return folder; }
};
