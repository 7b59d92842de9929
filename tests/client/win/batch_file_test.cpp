// KvelaClient.cmd as KvelaClient.exe installs it, run by cmd.exe. Stand-ins take the places of the
// client and of the main program: this test program, copied there and started again through the
// batch file, runs only BatchStandIn (chosen by the environment, since the batch file passes only
// its own arguments), records how it was started and ends with the exit code the case asks for.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "client/install/start_lines.h"
#include "fs/win/host_file_tools.h"
#include "support/wait.h"
#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/scratch_folder.h"
#include "support/win/self_child.h"
#include "text/win/ansi.h"

namespace {

// The folder of starts.txt (what the stand-ins record) and codes.txt (their exit codes, one a line,
// taken from the top; "crash" ends the stand-in with an access violation).
constexpr wchar_t kStandInVariable[] = L"KVELA_TEST_STAND_IN";
// Set for a client stand-in that plays the setup dialog when started with /edit: the network folder
// the user enters, with which the batch file is written anew.
constexpr wchar_t kEditNetworkVariable[] = L"KVELA_TEST_EDIT_NETWORK";
// The main program's command the client is installed with.
constexpr char kAppProgram[] = "KvelaGen.exe";
constexpr char kAppParameters[] = "/firma \"A & B\" 100%";
// How the stand-ins record those parameters.
constexpr char kAppArguments[] = "/firma | A & B | 100%";
// What cmd wrote while it ran the batch file, in the local folder: a relative name needs no quotes
// on cmd's command line.
constexpr wchar_t kBatchOutput[] = L"batch-output.txt";
// The code of a crash by an access violation.
constexpr DWORD kAccessViolationCode = 0xC0000005;

std::string Oem(const std::wstring& text) {
  bool exact = false;
  return WideToOem(text, exact);
}

// Folders given in full: no current folder is looked up.
class NoCurrentFolders final : public ICurrentFolders {
public:
  std::string CurrentFolder() override { return "C:\\"; }
  std::string DriveCurrentFolder(char driveLetter) override { return std::string(1, driveLetter) + ":\\"; }
};

// The batch file as the installation writes it for the client folder and this network folder.
std::string BatchText(const std::wstring& clientFolder, const std::wstring& network) {
  NoCurrentFolders folders;
  return BuildClientBatch({Oem(clientFolder), Oem(clientFolder), Oem(network), kAppProgram, kAppParameters,
                           Oem(Utf8ToWide(BuildCopyrightNotice))},
                          folders)
      .value_or("");
}

// Gives the file new bytes in place, as the client's installation does for cmd on Windows: cmd
// reads a batch file line by line at byte offsets and finds the new text at its old offset. Under
// Wine cmd holds the file open against writers, so the bytes are put there from the host.
bool RewriteInPlace(const std::wstring& path, const std::string& text, const std::wstring& scratch) {
  const std::wstring staged = scratch + L"\\batch-text.cmd";
  if (!WriteFileBytes(staged, text)) return false;
  const std::string from = host_file_tools::UnixPath(staged);
  const std::string to = host_file_tools::UnixPath(path);
  if (from.empty() || to.empty()) return false;
  if (!host_file_tools::StartHostProgram("/usr/bin/cp", host_file_tools::Quoted(from) + host_file_tools::Quoted(to)))
    return false;
  return host_file_tools::AwaitHost([&] {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string bytes(text.size() + 1, '\0');
    DWORD read = 0;
    const bool same = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                      read == text.size() && bytes.compare(0, read, text) == 0;
    CloseHandle(file);
    return same;
  });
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
  // The test reads the file while it waits for the starts: a write that meets its read is made again.
  // The test's read holds the file only for a moment.
  ASSERT_TRUE(WaitUntil([&] { return WriteFileBytes(dir + L"\\starts.txt", starts + line + "\n"); },
                        std::chrono::seconds(4)));

  // The setup dialog's part: the user enters another network folder and the batch file is written
  // anew while cmd waits for this program.
  const std::optional<std::wstring> network = EnvironmentValue(kEditNetworkVariable);
  if (network && line.find(" | /edit") != std::string::npos) {
    const std::wstring self = SelfPath();
    const std::wstring clientFolder = self.substr(0, self.rfind(L'\\'));
    const std::string text = BatchText(clientFolder, *network);
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(RewriteInPlace(clientFolder + L"\\KvelaClient.cmd", text, dir));
  }

  const std::vector<std::string> codes = Lines(ReadFileBytes(dir + L"\\codes.txt").value_or(""));
  std::string rest;
  for (size_t i = 1; i < codes.size(); ++i) rest += codes[i] + "\n";
  ASSERT_TRUE(WriteFileBytes(dir + L"\\codes.txt", rest));
  if (!codes.empty() && codes.front() == "crash")
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  ExitProcess(codes.empty() ? 0u : static_cast<UINT>(std::stoi(codes.front())));
}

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
                                   "\r\napp=" + kAppProgram + " " + kAppParameters + "\r\n"));
    RunningProcess client = StartProgram({exe, {L"/useerrorlevel"}, scratch_.Path()});
    ASSERT_TRUE(client.Started()) << client.StartError();
    ASSERT_TRUE(client.WaitForExit(60000));
    ASSERT_TRUE(GetFileAttributesW((local + L"\\KvelaClient.cmd").c_str()) != INVALID_FILE_ATTRIBUTES);

    const std::wstring self = SelfPath();
    CreateDirectoryW((local + L"\\BIN").c_str(), nullptr);
    for (const std::wstring& standIn : {exe, local + L"\\BIN\\KvelaGen.exe", network_ + L"\\KvelaGen.exe"}) {
      // Wine may still hold the image of the client that has just ended for a moment.
      ASSERT_TRUE(WaitUntil([&] { return CopyFileW(self.c_str(), standIn.c_str(), FALSE) != FALSE; },
                            std::chrono::seconds(5), std::chrono::milliseconds(100)))
          << WideToUtf8(standIn);
    }
  }

  // Runs the batch file from the local folder with the stand-ins' exit codes; returns what the
  // stand-ins recorded once `expected` of them have run. Its input is empty, so that a "pause" in
  // it goes on at once.
  std::vector<std::string> RunBatch(const std::string& codes, size_t expected) {
    const std::wstring starts = scratch_.Join(L"starts.txt");
    EXPECT_TRUE(WriteFileBytes(starts, ""));
    EXPECT_TRUE(WriteFileBytes(scratch_.Join(L"codes.txt"), codes));
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    {
      const SelfChildEnvironment standIns(L"BatchStandIn.DISABLED_RecordAndExit",
                                          {{kStandInVariable, scratch_.Path()}});
      RunningProcess cmd = StartProgram({std::wstring(system) + L"\\cmd.exe",
                                         {L"/c", L"KvelaClient.cmd", L">" + std::wstring(kBatchOutput), L"<NUL"},
                                         local_});
      EXPECT_TRUE(cmd.Started()) << cmd.StartError();
      EXPECT_TRUE(cmd.WaitForExit(60000)) << "the batch file did not end";
    }
    // The main program is started without waiting: it may still be on its way.
    std::vector<std::string> lines;
    (void)WaitUntil(
        [&] {
          lines = Lines(ReadFileBytes(starts).value_or(""));
          return lines.size() >= expected;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(100));
    return lines;
  }

  // What the last batch run wrote to its output.
  std::string BatchOutput() const { return ReadFileBytes(local_ + L"\\" + kBatchOutput).value_or("<no output>"); }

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
  const std::string arguments = kAppArguments;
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

// The setup dialog started from the batch file writes it anew with a network folder of another
// length. cmd goes on at its old byte offset in the new text: the batch file must still find its
// way back to the start, check again and start the main program.
TEST_F(BatchFileTest, SetupFromTheBatchFileRewritesItAndTheBatchGoesOn) {
  const std::wstring local = scratch_.MakeFolder(L"Klient");
  Install(local);
  if (HasFatalFailure()) return;
  const std::wstring client = local + L"\\KvelaClient.exe";
  const std::string installed = ReadFileBytes(local + L"\\KvelaClient.cmd").value_or("");
  ASSERT_EQ(installed, BatchText(local, network_)) << "the stand-in writes the file as the installation does";

  struct Case {
    const char* name;
    std::wstring network;
  };
  const Case cases[] = {
      {"one character shorter", network_.substr(0, network_.size() - 1)},
      {"20 characters longer", network_ + L"-01234567890123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileBytes(local + L"\\KvelaClient.cmd", installed));
    const ScopedEnvironment edit(kEditNetworkVariable, c.network);
    const std::string checking = Start(client, local, "/useerrorlevel");
    EXPECT_EQ(RunBatch("2\n2\n0\n", 4),
              (std::vector<std::string>{checking, Start(client, local, "/edit"), checking,
                                        Start(local + L"\\BIN\\KvelaGen.exe", local, kAppArguments)}));
    EXPECT_EQ(ReadFileBytes(local + L"\\KvelaClient.cmd").value_or(""), BatchText(local, c.network))
        << "the batch file was written anew";
  }
}

// Only 0 trusts the mirror in BIN. A client that crashed (a negative code for cmd) or ended with a
// code it never gives may have left BIN half copied: the main program starts from the network.
TEST_F(BatchFileTest, AnyOtherExitCodeStartsFromTheNetworkFolder) {
  const std::wstring local = scratch_.MakeFolder(L"Klient");
  Install(local);
  if (HasFatalFailure()) return;
  {
    // The stand-in's crash is a real one: it ends with the access violation's code, which cmd reads
    // as below 0.
    ASSERT_TRUE(WriteFileBytes(scratch_.Join(L"codes.txt"), "crash\n"));
    const SelfChildResult crashed = RunSelfChild(
        {.Test = L"BatchStandIn.DISABLED_RecordAndExit", .Environment = {{kStandInVariable, scratch_.Path()}}}, 60000);
    ASSERT_TRUE(crashed.Started && crashed.Ended);
    ASSERT_EQ(crashed.ExitCode, kAccessViolationCode);
  }
  const std::string checking = Start(local + L"\\KvelaClient.exe", local, "/useerrorlevel");
  const std::string fromNetwork = Start(network_ + L"\\KvelaGen.exe", local, kAppArguments);

  struct Case {
    const char* name;
    std::string codes;
  };
  const Case cases[] = {
      {"crash by an access violation", "crash\n"},
      {"exit code 3", "3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunBatch(c.codes, 2), (std::vector<std::string>{checking, fromNetwork}));
    const std::string output = BatchOutput();
    EXPECT_NE(output.find("Nelze aktualizovat lokalniho klienta, spoustim Kvelu ze site...\r\n"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("Spoustim Kvelu z lokalniho disku"), std::string::npos) << output;
  }
}

// A missing client program: the previous one that a live update cut short left beside it is put
// back; with none, the batch file says so and ends, instead of going round through the setup for
// ever, and starts nothing.
TEST_F(BatchFileTest, MissingClientIsPutBackOrReported) {
  const std::wstring local = scratch_.MakeFolder(L"Klient");
  Install(local);
  if (HasFatalFailure()) return;
  const std::wstring client = local + L"\\KvelaClient.exe";
  const std::wstring previous = local + L"\\KvelaClient.UPD_OLD";
  const std::string checking = Start(client, local, "/useerrorlevel");
  const std::string fromBin = Start(local + L"\\BIN\\KvelaGen.exe", local, kAppArguments);
  const std::string missing = "Chybi program lokalniho klienta \"" + Oem(client) +
                              "\".\r\nSpustte Kvelu ze site a klienta nainstalujte znovu.\r\n";

  struct Case {
    const char* name;
    bool previousLeft;
    std::vector<std::string> starts;
  };
  // The first case puts the program back, the second takes it away for good.
  const Case cases[] = {
      {"previous program left by a live update", true, {checking, fromBin}},
      {"no program at all", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wine may still hold the image of the client that has just ended for a moment.
    ASSERT_TRUE(WaitUntil([&] { return MoveFileW(client.c_str(), previous.c_str()) != FALSE; },
                          std::chrono::seconds(5), std::chrono::milliseconds(100)));
    if (!c.previousLeft) {
      ASSERT_TRUE(DeleteFileW(previous.c_str()));
    }
    EXPECT_EQ(RunBatch("0\n", c.starts.size()), c.starts);
    const std::string output = BatchOutput();
    EXPECT_EQ(output.find(missing) != std::string::npos, !c.previousLeft) << output;
    EXPECT_EQ(output.find("Spoustim Kvelu z lokalniho disku...\r\n") != std::string::npos, c.previousLeft) << output;
    EXPECT_EQ(output.find("spoustim Kvelu ze site"), std::string::npos) << output;
  }
}

}  // namespace
