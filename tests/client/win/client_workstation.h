#pragma once
// A scratch workstation for KvelaClient.exe: the local folder with a copy of the program and its
// mirror folder BIN, and a network folder with the main program.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/scratch_folder.h"

// The text after "dd.mm.yyyy hh:mm:ss | " of each line of the update log at the path.
inline std::vector<std::string> LogTexts(const std::wstring& path) {
  std::vector<std::string> texts;
  const std::string log = ReadFileBytes(path).value_or("");
  std::size_t start = 0;
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
    texts.push_back(end - start > 22 ? log.substr(start + 22, end - start - 22) : "<short>");
  return texts;
}

class ClientWorkstationTest : public testing::Test {
protected:
  explicit ClientWorkstationTest(const wchar_t* scratchName) : scratch_(scratchName) {}

  // Fixtures that add to the workstation call this first and stop on a fatal failure.
  void SetUp() override {
    ASSERT_FALSE(ClientExePath().empty());
    local_ = scratch_.MakeFolder(L"Účetní klient");
    network_ = scratch_.MakeFolder(L"síť\\Kvela");
    bin_ = scratch_.MakeFolder(L"Účetní klient\\BIN");
    exe_ = local_ + L"\\KvelaClient.exe";
    ASSERT_TRUE(CopyFileW(ClientExePath().c_str(), exe_.c_str(), FALSE));
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\KvelaGen.exe", "MZ main"));
  }

  // The exit code of a client run that was waited for; -1 and a failure when it did not end.
  static int ExitCodeOf(const RunningProcess& process, bool ended) {
    if (!ended) {
      ADD_FAILURE() << "KvelaClient.exe did not end";
      return -1;
    }
    const auto code = process.ExitCode();
    return code ? static_cast<int>(*code) : -1;
  }

  ScratchFolder scratch_;
  std::wstring local_, network_, bin_, exe_;
};
