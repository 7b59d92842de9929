#pragma once
// IFileStore in memory for tests: files are bytes under their exact path (no case folding, no path
// normalisation). Reads of chosen paths and all writes can be made to fail, and every write and
// folder creation is recorded.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fs/file_store.h"

class MemoryFileStore final : public IFileStore {
public:
  std::map<std::string, std::string> Files;
  // ReadAll of these paths answers Failed, whether or not the file is in Files.
  std::set<std::string> UnreadablePaths;
  // ReplaceAll and Append fail and leave Files as it was.
  bool FailWrites = false;
  // ReadAll of these paths answers Failed while Size still answers, as for a file that another
  // program holds open for writing.
  std::set<std::string> LockedPaths;
  // ReplaceAll alone fails (a full disk has no room for the new copy); Append still works.
  bool FailReplace = false;
  // ForceDirs fails (the folder is still recorded).
  bool FailForceDirs = false;
  // What TextCoding answers.
  const ITextCoding* Coding = nullptr;

  std::vector<std::string> ForcedFolders;  // every ForceDirs argument, in order
  int ReplaceCalls = 0;
  int AppendCalls = 0;
  std::vector<std::string> WrittenPaths;  // the path of every ReplaceAll and Append, in order

  [[nodiscard]] bool Has(const std::string& path) const { return Files.count(path) != 0; }
  // The file's bytes; empty when missing.
  [[nodiscard]] std::string Bytes(const std::string& path) const {
    const auto it = Files.find(path);
    return it == Files.end() ? std::string() : it->second;
  }

  TReadResult ReadAll(const std::string& path, std::string& bytes) override {
    bytes.clear();
    if (UnreadablePaths.count(path) != 0) {
      lastReadError_ = 5;  // access denied
      return TReadResult::Failed;
    }
    if (LockedPaths.count(path) != 0) {
      lastReadError_ = 32;  // a sharing violation
      return TReadResult::Failed;
    }
    const auto it = Files.find(path);
    if (it == Files.end()) {
      lastReadError_ = 2;
      return TReadResult::Missing;
    }
    bytes = it->second;
    return TReadResult::Ok;
  }

  bool ReplaceAll(const std::string& path, std::string_view bytes) override {
    ++ReplaceCalls;
    WrittenPaths.push_back(path);
    if (FailWrites || FailReplace) return false;
    Files[path] = std::string(bytes);
    return true;
  }

  bool Append(const std::string& path, std::string_view bytes) override {
    ++AppendCalls;
    WrittenPaths.push_back(path);
    if (FailWrites) return false;
    Files[path] += bytes;
    return true;
  }

  [[nodiscard]] uint32_t LastReadError() const override { return lastReadError_; }
  [[nodiscard]] const ITextCoding* TextCoding() const override { return Coding; }

  bool Remove(const std::string& path) override {
    WrittenPaths.push_back(path);
    if (FailWrites) return false;
    Files.erase(path);
    return true;
  }

  int64_t Size(const std::string& path) override {
    if (UnreadablePaths.count(path) != 0) return -1;
    const auto it = Files.find(path);
    return it == Files.end() ? -1 : static_cast<int64_t>(it->second.size());
  }

  bool ForceDirs(const std::string& folder) override {
    ForcedFolders.push_back(folder);
    return !FailForceDirs;
  }

private:
  uint32_t lastReadError_ = 0;
};
