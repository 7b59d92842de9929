// KvelaClient.cmd as KvelaClient.exe installs it, run by cmd.exe. Stand-ins take the places of the
// client and of the main program: this test program, copied there and started again through the
// batch file, runs only BatchStandIn (chosen by the environment, since the batch file passes only
// its own arguments), records how it was started and ends with the exit code the case asks for.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/scratch_folder.h"
#include "system/win/ansi.h"

namespace {

// The folder of starts.txt (what the stand-ins record) and codes.txt (their exit codes, one a line,
// taken from the top).
constexpr wchar_t kStandInVariable[] = L"KVELA_TEST_STAND_IN";

std::wstring SelfPath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Not a test of its own: a stand-in started by the batch file. Records one line "program | working
// folder | argument | ..." (UTF-8) and exits with the next code.
TEST(BatchStandIn, DISABLED_RecordAndExit) {
  wchar_t folder[MAX_PATH * 2] = {};
  ASSERT_NE(GetEnvironmentVariableW(kStandInVariable, folder, MAX_PATH * 2), 0u) << "started by BatchFileTest";
  const std::wstring dir = folder;

  std::wstring current(32768, L'\0');
  current.resize(GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
  std::string line = WideToUtf8(SelfPath()) + " | " + WideToUtf8(current);
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; i < count; ++i) line += " | " + WideToUtf8(argv[i]);
  LocalFree(argv);
  const std::string starts = ReadFileBytes(dir + L"\\starts.txt").value_or("");
  ASSERT_TRUE(WriteFileBytes(dir + L"\\starts.txt", starts + line + "\n"));

  const std::vector<std::string> codes = Lines(ReadFileBytes(dir + L"\\codes.txt").value_or(""));
  std::string rest;
  for (size_t i = 1; i < codes.size(); ++i) rest += codes[i] + "\n";
  ASSERT_TRUE(WriteFileBytes(dir + L"\\codes.txt", rest));
  ExitProcess(codes.empty() ? 0u : static_cast<UINT>(std::stoi(codes.front())));
}

// Sets an environment variable for the processes this test starts, and removes it again.
class ScopedVariable {
public:
  ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_, nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
  const wchar_t* name_;
};

class BatchFileTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(ClientExePath().empty());
    network_ = scratch_.MakeFolder(L"síť");
  }

  // Installs the client into the local folder through KvelaClient.exe (its BIN folder is missing,
  // so the update decision installs it), then puts the stand-ins in place.
  void Install(const std::wstring& local) {
    local_ = local;
    const std::wstring exe = local + L"\\KvelaClient.exe";
    ASSERT_TRUE(CopyFileW(ClientExePath().c_str(), exe.c_str(), FALSE));
    ASSERT_TRUE(WriteFileBytes(local + L"\\KvelaClient.ini",
                               "[dirs]\r\nlocal=" + WideToAnsi(local) + "\r\nnetwork=" + WideToAnsi(network_) +
                                   "\r\napp=KvelaGen.exe /firma \"A & B\" 100%\r\n"));
    RunningProcess client = StartProgram({exe, {L"/useerrorlevel"}, scratch_.Path()});
    ASSERT_TRUE(client.Started()) << client.StartError();
    ASSERT_TRUE(client.WaitForExit(60000));
    ASSERT_TRUE(GetFileAttributesW((local + L"\\KvelaClient.cmd").c_str()) != INVALID_FILE_ATTRIBUTES);

    const std::wstring self = SelfPath();
    CreateDirectoryW((local + L"\\BIN").c_str(), nullptr);
    for (const std::wstring& standIn : {exe, local + L"\\BIN\\KvelaGen.exe", network_ + L"\\KvelaGen.exe"}) {
      // Wine may still hold the image of the client that has just ended for a moment.
      bool copied = false;
      for (int attempt = 0; attempt < 50 && !copied; ++attempt) {
        copied = CopyFileW(self.c_str(), standIn.c_str(), FALSE) != FALSE;
        if (!copied) Sleep(100);
      }
      ASSERT_TRUE(copied) << WideToUtf8(standIn);
    }
  }

  // Runs the batch file from the local folder with the stand-ins' exit codes; returns what the
  // stand-ins recorded once `expected` of them have run.
  std::vector<std::string> RunBatch(const std::string& codes, size_t expected) {
    const std::wstring starts = scratch_.Join(L"starts.txt");
    EXPECT_TRUE(WriteFileBytes(starts, ""));
    EXPECT_TRUE(WriteFileBytes(scratch_.Join(L"codes.txt"), codes));
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    {
      const ScopedVariable folder(kStandInVariable, scratch_.Path());
      const ScopedVariable filter(L"GTEST_FILTER", L"BatchStandIn.DISABLED_RecordAndExit");
      const ScopedVariable disabled(L"GTEST_ALSO_RUN_DISABLED_TESTS", L"1");
      RunningProcess cmd = StartProgram({std::wstring(system) + L"\\cmd.exe", {L"/c", L"KvelaClient.cmd"}, local_});
      EXPECT_TRUE(cmd.Started()) << cmd.StartError();
      EXPECT_TRUE(cmd.WaitForExit(60000));
    }
    // The main program is started without waiting: it may still be on its way.
    std::vector<std::string> lines;
    const ULONGLONG deadline = GetTickCount64() + 30000;
    do {
      lines = Lines(ReadFileBytes(starts).value_or(""));
      if (lines.size() >= expected) break;
      Sleep(100);
    } while (GetTickCount64() < deadline);
    return lines;
  }

  std::string Start(const std::wstring& program, const std::wstring& folder, const std::string& arguments) const {
    return WideToUtf8(program) + " | " + WideToUtf8(folder) + " | " + arguments;
  }

  ScratchFolder scratch_{L"kvela-batch"};
  std::wstring network_, local_;
};

TEST_F(BatchFileTest, ExitCodesChooseTheStart) {
  struct Folder {
    const char* name;
    std::wstring local;
    std::wstring clientFolder, binFolder;  // working folders of the client and of the local start
  };
  const std::wstring plain = scratch_.MakeFolder(L"Klient");
  // Blanks make the batch file change into the folder; the Czech letters must reach cmd in its code
  // page, and "&" and "%" must stay part of the name.
  const std::wstring special = scratch_.MakeFolder(L"Účetní & spol 100%");
  const Folder folders[] = {
      {"folder without blanks", plain, plain, plain},
      {"folder with blanks and special characters", special, special, special + L"\\BIN"},
  };
  const std::string arguments = "/firma | A & B | 100%";
  for (const Folder& f : folders) {
    SCOPED_TRACE(f.name);
    Install(f.local);
    if (HasFatalFailure()) return;
    const std::wstring client = f.local + L"\\KvelaClient.exe";
    const std::string checking = Start(client, f.clientFolder, "/useerrorlevel");
    const std::string local = Start(f.local + L"\\BIN\\KvelaGen.exe", f.binFolder, arguments);

    EXPECT_EQ(RunBatch("0\n", 2), (std::vector<std::string>{checking, local})) << "0: start from BIN";
    EXPECT_EQ(RunBatch("1\n", 2),
              (std::vector<std::string>{checking, Start(network_ + L"\\KvelaGen.exe", f.clientFolder, arguments)}))
        << "1: start from the network folder";
    EXPECT_EQ(RunBatch("2\n2\n0\n", 4),
              (std::vector<std::string>{checking, Start(client, f.clientFolder, "/edit"), checking, local}))
        << "2: setup, then check again";
  }
}

}  // namespace
