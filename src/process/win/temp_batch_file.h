#pragma once
// A temporary batch file: created under a name no other start holds, removed when its owner goes.
#include <cstdint>
#include <functional>
#include <string>

class TTempBatchFile {
public:
  // Creates the folder chain when it is missing, then the file PackageBatchName(folder,
  // ownProgramPath, stamp, attempt) for the first attempt whose name is free. The file is created
  // exclusively, so that a start in the same millisecond (in this or another process) never writes
  // over or runs another start's file. Writes the 8-bit text that `text` gives for the chosen path.
  // Throws Exception when no file can be written.
  TTempBatchFile(const std::string& folder, const std::string& ownProgramPath, uint32_t stamp,
                 const std::function<std::string(const std::string& path)>& text);
  // Removes the file; normally it has already removed itself.
  ~TTempBatchFile();
  TTempBatchFile(const TTempBatchFile&) = delete;
  TTempBatchFile& operator=(const TTempBatchFile&) = delete;
  TTempBatchFile(TTempBatchFile&& other) noexcept;
  TTempBatchFile& operator=(TTempBatchFile&& other) noexcept;

  [[nodiscard]] const std::string& Path() const noexcept { return Path_; }

private:
  void Remove() noexcept;

  std::string Path_;
};
