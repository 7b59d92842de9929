#pragma once
// A workstation in memory: files in a MemoryFileStore, folders by name, a fixed clock, and a record
// of the installations the start-up logic asked for, and a state of its own.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/core/client_environment.h"
#include "client/core/client_state.h"
#include "support/memory_file_store.h"

struct TInstallCall {
  std::string LocalDir, NetworkDir, AppCommand;
  bool FromDialog;
  std::vector<std::string> WrittenBefore;  // the files written before the installation, in order
};

class FakeClientEnvironment : public IClientEnvironment {
public:
  IFileStore& Files() override { return store; }
  TClientState& State() override { return state; }
  std::string OwnProgramPath() override { return ownPath; }
  TLocalTime Now() override { return now; }
  bool FileExists(const std::string& path) override { return store.Has(path) || folders.count(path) > 0; }
  TDateTime FileDate(const std::string& path) override {
    const auto it = dates.find(path);
    return it == dates.end() ? 0.0 : it->second;
  }
  std::string SystemMessage(uint32_t code) override { return "error " + std::to_string(code); }
  TWriteAccessFacts WriteAccessFacts(const std::string& path) override {
    factsAsked.push_back(path);
    return writeAccess;
  }
  void InstallClient(const std::string& localDir, const std::string& networkDir, const std::string& appCommand,
                     bool fromDialog) override {
    installs.push_back({localDir, networkDir, appCommand, fromDialog, store.WrittenPaths});
  }

  // A file with its last write time.
  void PutFile(const std::string& path, const std::string& bytes, TDateTime date = 46000.5) {
    store.Files[path] = bytes;
    dates[path] = date;
  }
  [[nodiscard]] std::string FileText(const std::string& path) const { return store.Bytes(path); }

  MemoryFileStore store;
  TClientState state;
  std::string ownPath = "C:\\Kvela\\KvelaClient.exe";
  TLocalTime now{2026, 12, 15, 9, 30, 5, 0};
  std::set<std::string> folders;
  std::map<std::string, TDateTime> dates;
  std::vector<TInstallCall> installs;
  // What every file's security says: by default the running user owns it and nobody else may write.
  TWriteAccessFacts writeAccess{0, "S-1-5-21-7-7-7-1001", "S-1-5-21-7-7-7-1001", false,
                                {{"S-1-5-21-7-7-7-1001", 0x1F01FF}, {"S-1-5-32-544", 0x1F01FF}, {"S-1-5-32-545", 0x1200A9}}};
  std::vector<std::string> factsAsked;  // the paths WriteAccessFacts was asked about, in order
};
