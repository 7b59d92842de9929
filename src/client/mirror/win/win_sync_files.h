#pragma once
// The synchronisation run's file operations on Windows: the file toolkit's copy, deletion and folder
// creation, the substitute drives, and the system's ANSI code page.
#include <atomic>
#include <cstdint>

#include "client/mirror/sync_files.h"

class TWinSyncFiles final : public ISyncFiles {
public:
  [[nodiscard]] bool ForceDirs(const std::wstring& folder) override;
  [[nodiscard]] bool LeadsElsewhere(const std::wstring& folder) override;
  [[nodiscard]] bool FileExists(const std::string& path) override;
  [[nodiscard]] uint32_t Copy(const std::wstring& source, const std::wstring& target, const TSearchRec64& seen,
                              bool replaces) override;
  [[nodiscard]] uint32_t WriteOut(const std::wstring& path) override;
  [[nodiscard]] uint32_t FinishWrites(const std::wstring& folder) override;
  void DeleteOneFile(const std::wstring& path) override;
  [[nodiscard]] bool FoldersOverlap(const std::wstring& first, const std::wstring& second) override;
  [[nodiscard]] char CreateSubst(const std::string& folder) override;
  void RemoveSubst(char letter) override;
  [[nodiscard]] std::string AnsiPath(std::wstring_view path) override;
  [[nodiscard]] std::wstring WidePath(std::string_view path) override;
  [[nodiscard]] std::wstring ExactPath(const std::wstring& folder) override;

private:
  std::atomic<uint64_t> stagedSerial_{0};  // tells the staged copies of the copy workers apart
};
