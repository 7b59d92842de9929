// The live update with real files and real processes: the hand-over's roles over the Win32 calls,
// and KvelaClient.exe replacing itself, started by a test or by its batch file through cmd.exe.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "client_workstation.h"
#include "client/liveupdate/live_update.h"
#include "client/liveupdate/live_update_files.h"
#include "client/liveupdate/win/win_live_update.h"
#include "fs/win/host_file_tools.h"
#include "support/wait.h"
#include "support/win/environment_scope.h"
#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/scratch_folder.h"
#include "support/win/test_text.h"
#include "process/program_image.h"
#include "text/win/ansi.h"

namespace {

// Which of the two versions a file holds, so that a failure does not print a whole program.
std::string VersionOf(const std::wstring& path, const std::string& oldBytes, const std::string& newBytes) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return "unreadable";
  if (*bytes == oldBytes) return "old";
  if (*bytes == newBytes) return "new";
  return "other, " + std::to_string(bytes->size()) + " bytes";
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Holds a file open the way a virus scanner or a backup does: others may read it and so start it,
// but nobody can rename, replace or delete it until the handle is closed.
TKernelHandle HoldOpen(const std::wstring& path) {
  return TKernelHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

// Ids of the running processes whose program file has this name.
std::vector<DWORD> ProcessesNamed(const std::wstring& name) {
  std::vector<DWORD> ids;
  TKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return ids;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
    if (CompareStringOrdinal(entry.szExeFile, -1, name.c_str(), -1, TRUE) == CSTR_EQUAL) ids.push_back(entry.th32ProcessID);
  return ids;
}

// Ends a process that the test did not start itself, as the task manager does.
bool Kill(DWORD id) {
  TKernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
  if (!process || !TerminateProcess(process.get(), 1)) return false;
  return WaitForSingleObject(process.get(), 10000) == WAIT_OBJECT_0;
}

DWORD WaitForProcessNamed(const std::wstring& name, DWORD timeoutMs) {
  DWORD id = 0;
  (void)WaitUntil(
      [&] {
        const std::vector<DWORD> ids = ProcessesNamed(name);
        id = ids.empty() ? 0 : ids.front();
        return id != 0;
      },
      std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(50));
  return id;
}

DWORD WindowProcess(HWND window) {
  DWORD id = 0;
  if (window != nullptr) GetWindowThreadProcessId(window, &id);
  return id;
}

HWND WaitForWindow(const wchar_t* className, const wchar_t* caption, DWORD timeoutMs) {
  HWND window = nullptr;
  (void)WaitUntil([&] { return (window = FindWindowW(className, caption)) != nullptr; },
                  std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(50));
  return window;
}

// The programs as the build hands them out: stripped in a release build, so that the length they
// promise ends with their last section and no symbol table stands behind it.
TEST(LiveUpdateWin, TheBuiltProgramsAreWholeAndTheirCutsAreNot) {
  ASSERT_FALSE(ClientExePath().empty());
  for (const std::wstring& program :
       {ClientExePath(), MarkerToolExePath(), WindowsPathFromHost(KVELA_KVELAGEN_EXE)}) {
    SCOPED_TRACE(WideToUtf8(program));
    const std::string bytes = ReadFileBytes(program).value_or("");
    ASSERT_GT(bytes.size(), 4096u);
#ifdef NDEBUG
    // PointerToSymbolTable and NumberOfSymbols of the file header, after "PE\0\0".
    uint32_t pe = 0, symbolTable = 0, symbolCount = 0;
    std::memcpy(&pe, bytes.data() + 0x3C, 4);
    ASSERT_LT(pe + 24u, bytes.size());
    std::memcpy(&symbolTable, bytes.data() + pe + 4 + 8, 4);
    std::memcpy(&symbolCount, bytes.data() + pe + 4 + 12, 4);
    EXPECT_EQ(symbolTable, 0u) << "a release program is stripped";
    EXPECT_EQ(symbolCount, 0u);
#endif
    EXPECT_EQ(CheckProgramImage(bytes), TProgramImage::Complete);
    EXPECT_EQ(CheckProgramImage(bytes + "appended"), TProgramImage::Complete);
    EXPECT_EQ(CheckProgramImage(bytes.substr(0, bytes.size() / 2)), TProgramImage::Truncated);
    EXPECT_EQ(CheckProgramImage(bytes.substr(0, bytes.size() - 1)), TProgramImage::Truncated);
    EXPECT_EQ(CheckProgramImage(bytes.substr(0, 1024)), TProgramImage::Truncated);
  }
}

TEST(LiveUpdateWin, PassedOnArgumentsReadBackAsTheyWere) {
  const std::vector<std::vector<std::string>> cases = {
      {"/edit", "C:\\My Folder"},
      {"/useerrorlevel", "/AfterLiveUpdate", "x"},
      {"C:\\My Folder\\", "say \"hi\"", "a\\\"b", "", "a\tb", "\\\\srv\\share\\"},
      {"\xDA\xE8" "etn\xED & spol 100%"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    std::vector<std::string> expected;
    for (const std::string& argument : arguments)
      if (!IsAfterLiveUpdateSwitch(argument)) expected.push_back(argument);
    const std::wstring line = L"\"C:\\Kvela\\KvelaClient.exe\" " + AnsiToWide(PassedOnArguments(arguments));
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(argv, nullptr);
    std::vector<std::string> read;
    for (int i = 1; i < count; ++i) read.push_back(WideToAnsi(argv[i]));
    LocalFree(argv);
    EXPECT_EQ(read, expected) << PassedOnArguments(arguments);
  }
}

// The roles run in this process over the Win32 calls, on files in a scratch folder; sleeps only count.
class LiveUpdateRoleTest : public testing::Test {
protected:
  void SetUp() override {
    exe_ = scratch_.Join(L"KvelaClient.exe");
    ASSERT_TRUE(WriteFileBytes(exe_, oldBytes_));
  }
  TWinLiveUpdatePlatform Platform(const std::wstring& own) {
    return TWinLiveUpdatePlatform(WideToAnsi(own), {"/useerrorlevel"}, [this](unsigned long ms) { slept_ += ms; });
  }
  std::vector<std::string> Log() const { return LogTexts(scratch_.Join(L"KvelaClient.log")); }
  std::string Version(const std::wstring& path) const { return VersionOf(path, oldBytes_, newBytes_); }

  ScratchFolder scratch_{L"kvela-live"};
  std::wstring exe_;
  std::string oldBytes_ = ReadFileBytes(ClientExePath()).value_or("");
  std::string newBytes_ = oldBytes_ + "new version";
  unsigned long slept_ = 0;
};

TEST_F(LiveUpdateRoleTest, SwapCopyGivesUpOnAProgramFileHeldOpenAndKeepsBothVersions) {
  const std::wstring swap = scratch_.Join(L"KvelaClient.UPD_DOIT");
  ASSERT_TRUE(WriteFileBytes(swap, newBytes_));
  TKernelHandle held = HoldOpen(exe_);
  ASSERT_TRUE(held);
  TWinLiveUpdatePlatform platform = Platform(swap);
  EXPECT_EQ(LiveUpdateStartup(platform), std::optional<unsigned long>(LiveUpdatePendingCode));
  EXPECT_EQ(slept_, 19000u);
  held.reset();
  EXPECT_EQ(Version(exe_), "old");
  EXPECT_EQ(Version(swap), "new");
  EXPECT_FALSE(Exists(scratch_.Join(L"KvelaClient.UPD_OLD")));
  EXPECT_EQ(Log(), std::vector<std::string>{"Live Update postponed, program file in use: \"" + Ansi(exe_) + "\""});
}

// A previous program that nobody may replace (no rights to it; immutable on the host): a refusal
// stays a refusal, nobody waits for it, and the update waits for a later start.
TEST_F(LiveUpdateRoleTest, APreviousProgramThatCannotBeReplacedCostsNoWait) {
  const std::wstring swap = scratch_.Join(L"KvelaClient.UPD_DOIT");
  const std::wstring aside = scratch_.Join(L"KvelaClient.UPD_OLD");
  ASSERT_TRUE(WriteFileBytes(swap, newBytes_));
  ASSERT_TRUE(WriteFileBytes(aside, oldBytes_ + "older"));
  const host_file_tools::TUnwritableFile unwritable(aside);
  ASSERT_TRUE(unwritable.Refuses()) << "a file that refuses writes is needed (chattr as root under Wine)";
  TWinLiveUpdatePlatform platform = Platform(swap);
  EXPECT_EQ(LiveUpdateStartup(platform), std::optional<unsigned long>(LiveUpdatePendingCode));
  EXPECT_EQ(slept_, 0u);
  EXPECT_EQ(Version(exe_), "old");
  EXPECT_EQ(Version(swap), "new");
  EXPECT_EQ(Log(), std::vector<std::string>{"Live Update postponed, program file in use: \"" + Ansi(exe_) + "\""});
}

TEST_F(LiveUpdateRoleTest, UpdateStillBeingWrittenIsLeftAlone) {
  const std::wstring update = scratch_.Join(L"KvelaClient.~~UPD~~");
  ASSERT_TRUE(WriteFileBytes(update, newBytes_));
  // The updater's copy: open for writing, others may read.
  const TKernelHandle writer(CreateFileW(update.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(writer);
  TWinLiveUpdatePlatform platform = Platform(exe_);
  EXPECT_EQ(LiveUpdateStartup(platform), std::nullopt);
  EXPECT_EQ(Version(exe_), "old");
  EXPECT_TRUE(Exists(update));
  EXPECT_FALSE(Exists(scratch_.Join(L"KvelaClient.UPD_DOIT")));
  EXPECT_EQ(Log(), std::vector<std::string>{"Live Update waits, file in use: \"" + Ansi(update) + "\""});
}

// KvelaClient.exe on a scratch workstation whose local copy is up to date, so that a start with
// /useerrorlevel ends at once with 0 unless a test changes that.
class LiveUpdateRunTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(ClientExePath().empty());
    local_ = scratch_.MakeFolder(L"Účetní klient");
    network_ = scratch_.MakeFolder(L"síť");
    temp_ = scratch_.MakeFolder(L"temp");
    scratch_.MakeFolder(L"Účetní klient\\BIN");
    exe_ = local_ + L"\\KvelaClient.exe";
    oldBytes_ = ReadFileBytes(ClientExePath()).value_or("");
    newBytes_ = oldBytes_ + std::string(1000, 'N') + "new version";
    ASSERT_TRUE(WriteFileBytes(exe_, oldBytes_));
    const std::string kvelaGen = ReadFileBytes(WindowsPathFromHost(KVELA_KVELAGEN_EXE)).value_or("");
    ASSERT_FALSE(kvelaGen.empty());
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\KvelaGen.exe", kvelaGen));
    ASSERT_TRUE(WriteFileBytes(local_ + L"\\BIN\\KvelaGen.exe", kvelaGen));
    ASSERT_TRUE(WriteFileBytes(local_ + L"\\KvelaClient.ini",
                               "[dirs]\r\nlocal=" + Ansi(local_) + "\r\nnetwork=" + Ansi(network_) +
                                   "\r\napp=KvelaGen.exe /firma 42\r\n[dates]\r\nkvelaupdate=\r\ncheck=" + Today() +
                                   "\r\nskip=\r\n"));
  }

  std::wstring File(const wchar_t* extension) const { return local_ + L"\\KvelaClient." + extension; }
  // The hand-over's time for a start-up step, short so that a test of a hung version stays fast.
  void SetReadyTimeout(int seconds) {
    const std::string ini = ReadFileBytes(local_ + L"\\KvelaClient.ini").value_or("");
    ASSERT_TRUE(WriteFileBytes(local_ + L"\\KvelaClient.ini",
                               ini + "[liveupdate]\r\nreadytimeout=" + std::to_string(seconds) + "\r\n"));
  }
  void PutUpdate(const std::string& bytes) { ASSERT_TRUE(WriteFileBytes(File(L"~~UPD~~"), bytes)); }

  RunningProcess Start(std::vector<std::wstring> arguments) {
    RunningProcess process = StartProgram({exe_, std::move(arguments), local_});
    EXPECT_TRUE(process.Started()) << process.StartError();
    return process;
  }
  // Runs KvelaClient.exe to its end; its exit code, -1 when it did not end.
  int Run(std::vector<std::wstring> arguments) {
    // Wine may still hold the image of a program that has just ended for a moment.
    (void)WaitUntilReleased(exe_);
    (void)WaitUntilReleased(File(L"UPD_OLD"));
    RunningProcess process = Start(std::move(arguments));
    if (!process.WaitForExit(60000)) {
      ADD_FAILURE() << "KvelaClient.exe did not end";
      return -1;
    }
    return static_cast<int>(process.ExitCode().value_or(~0u));
  }
  std::vector<std::string> Log() const { return LogTexts(File(L"log")); }
  std::string Version(const std::wstring& path) const { return VersionOf(path, oldBytes_, newBytes_); }
  std::vector<std::wstring> SwapFiles() const {
    std::vector<std::wstring> left;
    for (const wchar_t* extension : {L"~~UPD~~", L"UPD_DOIT", L"UPD_OLD", L"UPD_BAD"})
      if (Exists(File(extension))) left.push_back(extension);
    return left;
  }
  // The program file is whole and starts: up to date, it ends with 0 at once.
  void ExpectWorkingProgram(const std::string& version) {
    EXPECT_EQ(Version(exe_), version);
    EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  }
  // Installs the client through the program itself, so that the batch file is the real one.
  void InstallBatchFile() {
    ASSERT_TRUE(DeleteTree(local_ + L"\\BIN"));
    ASSERT_EQ(Run({L"/useerrorlevel"}), 0);
    ASSERT_TRUE(Exists(local_ + L"\\KvelaClient.cmd"));
    ASSERT_TRUE(DeleteTree(File(L"log")));
  }
  // Runs KvelaClient.cmd through cmd.exe; the main program's window, once it has come, and how often
  // KvelaGen.exe recorded a start.
  HWND RunBatchFile(size_t& mainProgramStarts) {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    {
      // KvelaGen.exe records its starts in the temporary folder.
      const ScopedEnvironment temp({{L"TMP", temp_}, {L"TEMP", temp_}});
      RunningProcess cmd = StartProgram({std::wstring(system) + L"\\cmd.exe", {L"/c", L"KvelaClient.cmd"}, local_});
      EXPECT_TRUE(cmd.Started()) << cmd.StartError();
      EXPECT_TRUE(cmd.WaitForExit(120000));
    }
    HWND window = WaitForWindow(L"KvelaGenDemo", nullptr, 30000);
    if (window == nullptr) return nullptr;
    // A quiet period: the test shows that no second start comes, and one would have come within it.
    constexpr std::chrono::milliseconds kNoSecondStartQuiet{1000};
    QuietPeriod(kNoSecondStartQuiet);
    const std::string started = ReadFileBytes(temp_ + L"\\KvelaGen-demo.txt").value_or("");
    mainProgramStarts = Count(started, "Program: ");
    EXPECT_NE(started.find("Program: " + Utf8(local_) + "\\BIN\r\n"), std::string::npos) << started;
    return window;
  }

  ScratchFolder scratch_{L"kvela-live"};
  std::wstring local_, network_, temp_, exe_;
  std::string oldBytes_, newBytes_;
};

TEST_F(LiveUpdateRunTest, BatchFileStartsTheMainProgramOnceAfterTheUpdate) {
  InstallBatchFile();
  if (HasFatalFailure()) return;
  // The main program missing locally: the new program has to copy it before it can be started.
  ASSERT_TRUE(DeleteTree(local_ + L"\\BIN\\KvelaGen.exe"));
  PutUpdate(newBytes_);

  size_t starts = 0;
  HWND window = RunBatchFile(starts);
  ASSERT_NE(window, nullptr) << "the main program did not start";
  EXPECT_EQ(starts, 1u);
  EXPECT_NE(ReadFileBytes(temp_ + L"\\KvelaGen-demo.txt").value_or("").find("Parametry: /firma 42\r\n"),
            std::string::npos);
  EXPECT_TRUE(Kill(WindowProcess(window)));

  EXPECT_EQ(Version(exe_), "new");
  EXPECT_EQ(Log(), (std::vector<std::string>{"Live Update installed: \"" + Ansi(exe_) + "\"",
                                             "KvelaGen missing: \"" + Ansi(local_) + "\\BIN\\KvelaGen.exe\""}));
  // One more start, and nothing of the swap is left.
  ExpectWorkingProgram("new");
  EXPECT_EQ(SwapFiles(), std::vector<std::wstring>{});
}

TEST_F(LiveUpdateRunTest, IncompleteOrStillWrittenUpdateIsNotTaken) {
  PutUpdate(newBytes_.substr(0, newBytes_.size() / 2));
  EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  EXPECT_EQ(Version(exe_), "old");
  EXPECT_EQ(SwapFiles(), std::vector<std::wstring>{L"~~UPD~~"});

  PutUpdate(newBytes_);
  {
    const TKernelHandle writer(
        CreateFileW(File(L"~~UPD~~").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
    EXPECT_EQ(Version(exe_), "old");
    EXPECT_EQ(SwapFiles(), std::vector<std::wstring>{L"~~UPD~~"});
  }
  const std::string update = Ansi(File(L"~~UPD~~"));
  EXPECT_EQ(Log(), (std::vector<std::string>{"Live Update refused, file incomplete: \"" + update + "\"",
                                             "Live Update waits, file in use: \"" + update + "\""}));
  // Once whole and closed, it is taken.
  ExpectWorkingProgram("old");
  EXPECT_EQ(Version(exe_), "new");
}

TEST_F(LiveUpdateRunTest, ProgramFileHeldBrieflyIsWaitedFor) {
  PutUpdate(newBytes_);
  TKernelHandle held = HoldOpen(exe_);
  ASSERT_TRUE(held);
  RunningProcess client = Start({L"/useerrorlevel"});
  // A quiet period: a hand-over that did not wait would have ended the client within it.
  constexpr DWORD kHeldProgramQuietMs = 3000;
  EXPECT_FALSE(client.WaitForExit(kHeldProgramQuietMs)) << "the hand-over waits for the program file";
  held.reset();
  ASSERT_TRUE(client.WaitForExit(60000));
  EXPECT_EQ(client.ExitCode(), 0u);
  EXPECT_EQ(Version(exe_), "new");
}

TEST_F(LiveUpdateRunTest, AProcessKilledAfterAHandOverLeavesAWorkingProgram) {
  {
    SCOPED_TRACE("swap copy killed while it waits for the program file");
    PutUpdate(newBytes_);
    TKernelHandle held = HoldOpen(exe_);
    ASSERT_TRUE(held);
    RunningProcess client = Start({L"/useerrorlevel"});
    const DWORD swap = WaitForProcessNamed(L"KvelaClient.UPD_DOIT", 20000);
    ASSERT_NE(swap, 0u);
    // A second start meanwhile leaves the hand-over to the first and goes on with the old version
    // at once instead of waiting too.
    RunningProcess second = Start({L"/useerrorlevel"});
    ASSERT_TRUE(second.WaitForExit(12000));
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_EQ(ProcessesNamed(L"KvelaClient.UPD_DOIT").size(), 1u);
    EXPECT_TRUE(Kill(swap));
    ASSERT_TRUE(client.WaitForExit(20000));
    // A swap copy that ended before it was done has failed: the old program decides itself.
    EXPECT_EQ(client.ExitCode(), 0u);
    held.reset();
    EXPECT_EQ(SwapFiles(), std::vector<std::wstring>{L"UPD_BAD"});
    ExpectWorkingProgram("old");
    EXPECT_EQ(Version(exe_), "old") << "the new version is not taken again";
    ASSERT_TRUE(DeleteTree(File(L"UPD_BAD")));
  }
  {
    SCOPED_TRACE("old program killed while the swap copy waits");
    ASSERT_TRUE(WriteFileBytes(exe_, oldBytes_));
    PutUpdate(newBytes_);
    TKernelHandle held = HoldOpen(exe_);
    ASSERT_TRUE(held);
    RunningProcess client = Start({L"/useerrorlevel"});
    ASSERT_NE(WaitForProcessNamed(L"KvelaClient.UPD_DOIT", 20000), 0u);
    client.Terminate();
    held.reset();
    // The swap copy goes on alone and installs the new version.
    (void)WaitUntil([this] { return Version(exe_) == "new"; }, std::chrono::seconds(30), std::chrono::milliseconds(100));
    ExpectWorkingProgram("new");
  }
  {
    SCOPED_TRACE("new program killed while it shows its dialog");
    ASSERT_TRUE(WaitUntilReleased(exe_));
    ASSERT_TRUE(WriteFileBytes(exe_, oldBytes_));
    PutUpdate(newBytes_);
    RunningProcess client = Start({L"/useerrorlevel", L"/edit"});
    HWND dialog = WaitForWindow(L"#32770", L"Adresáře Kvely", 30000);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(WindowProcess(dialog), client.Id()) << "the dialog is the new program's";
    EXPECT_TRUE(Kill(WindowProcess(dialog)));
    ASSERT_TRUE(client.WaitForExit(20000));
    EXPECT_EQ(client.ExitCode(), 1u) << "the killed program's code reaches the caller";
    ExpectWorkingProgram("new");
    EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
    EXPECT_EQ(SwapFiles(), std::vector<std::wstring>{});
  }
}

// A new version that cannot run: the old program makes the decision (up to date: 0), it stays in
// place, the new version is set aside and logged, and the next start tries nothing.
TEST_F(LiveUpdateRunTest, ANewVersionThatFailsIsSetAsideAndTheOldProgramDecides) {
  const std::string failing = ReadFileBytes(WindowsPathFromHost(KVELA_FAILING_VERSION_EXE)).value_or("");
  ASSERT_FALSE(failing.empty());
  // A copy cut short after the platform had sized it: full length, its second half zeros.
  std::string zeroTail = oldBytes_;
  std::fill(zeroTail.begin() + static_cast<std::ptrdiff_t>(zeroTail.size() / 2), zeroTail.end(), '\0');
  ASSERT_EQ(CheckProgramImage(zeroTail), TProgramImage::Complete) << "its headers promise no more than it has";

  const std::string exe = "\"" + Ansi(exe_) + "\"";
  const std::string doit = "\"" + Ansi(File(L"UPD_DOIT")) + "\"";
  const std::string bad = "\"" + Ansi(File(L"UPD_BAD")) + "\"";
  struct Case {
    const char* name;
    std::string update;
    const wchar_t* failAt;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"second half zeros: crashes at once as the swap copy", zeroTail, L"",
       {"Live Update refused: " + doit + " ended with exit code 0xC0000005 before its start-up was done",
        "Live Update set aside: " + doit + " as " + bad}},
      {"crashes at once as the new program", failing, L"start",
       {"Live Update installed: " + exe,
        "Live Update refused: " + exe + " ended with exit code 0xC0000005 before its start-up was done",
        "Live Update set aside: " + exe + " as " + bad, "Live Update failed, old program put back: " + exe}},
      {"crashes once its start-up step is done", failing, L"entry",
       {"Live Update installed: " + exe, "Live Update refused: " + exe + " ended with exit code 0xC0000005",
        "Live Update set aside: " + exe + " as " + bad, "Live Update failed, old program put back: " + exe}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnvironment failAt(L"KVELA_TEST_FAIL", c.failAt);
    PutUpdate(c.update);
    EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
    EXPECT_EQ(Version(exe_), "old");
    EXPECT_TRUE(ReadFileBytes(File(L"UPD_BAD")).value_or("") == c.update) << "set aside";
    EXPECT_EQ(SwapFiles(), std::vector<std::wstring>{L"UPD_BAD"});
    EXPECT_EQ(Log(), c.log);
    // The next start tries nothing.
    ExpectWorkingProgram("old");
    EXPECT_EQ(Log(), c.log);
    ASSERT_TRUE(DeleteTree(File(L"UPD_BAD")));
    ASSERT_TRUE(DeleteTree(File(L"log")));
  }
}

// A new version that hangs before its start-up step: the swap copy ends it once the configured time
// is up, sets it aside and puts the previous program back; the old program decides, and nothing of
// the new version is left running.
TEST_F(LiveUpdateRunTest, ANewVersionThatHangsIsEndedAtItsDeadlineAndSetAside) {
  const std::string failing = ReadFileBytes(WindowsPathFromHost(KVELA_FAILING_VERSION_EXE)).value_or("");
  ASSERT_FALSE(failing.empty());
  SetReadyTimeout(3);
  PutUpdate(failing);
  {
    const ScopedEnvironment failAt(L"KVELA_TEST_FAIL", L"hang");
    EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  }
  EXPECT_TRUE(WaitUntil([] { return ProcessesNamed(L"KvelaClient.exe").empty(); }, std::chrono::seconds(10)))
      << "the hung version still runs";
  const std::string exe = "\"" + Ansi(exe_) + "\"";
  EXPECT_EQ(Log(), (std::vector<std::string>{"Live Update installed: " + exe,
                                             "Live Update refused: " + exe + " did not start up within 3 seconds",
                                             "Live Update set aside: " + exe + " as \"" + Ansi(File(L"UPD_BAD")) + "\"",
                                             "Live Update failed, old program put back: " + exe}));
  EXPECT_TRUE(ReadFileBytes(File(L"UPD_BAD")).value_or("") == failing) << "set aside";
  EXPECT_EQ(SwapFiles(), std::vector<std::wstring>{L"UPD_BAD"});
  ExpectWorkingProgram("old");
}

// A scanner that holds the previous program just when the swap copy puts it back: the swap copy
// waits (and logs it) until the scanner lets go, and the previous program stands in place.
TEST_F(LiveUpdateRunTest, APreviousProgramHeldAtItsPutBackIsWaitedFor) {
  const std::string failing = ReadFileBytes(WindowsPathFromHost(KVELA_FAILING_VERSION_EXE)).value_or("");
  ASSERT_FALSE(failing.empty());
  SetReadyTimeout(3);
  PutUpdate(failing);
  const std::wstring aside = File(L"UPD_OLD");
  const std::string waits = "Live Update waits to put back, file in use: \"" + Ansi(aside) + "\"";
  bool held = false, logged = false;
  // Opens the previous program as soon as the swap copy has renamed it aside (the new version then
  // hangs for its three seconds) and lets it go once the log shows that the put-back found it held.
  std::thread scanner([&] {
    if (!WaitUntil([&] { return Exists(aside); }, std::chrono::seconds(30), std::chrono::milliseconds(5))) return;
    const TKernelHandle handle = OpenWithoutSharing(aside);
    held = handle.valid();
    if (!held) return;
    logged = WaitUntil(
        [&] {
          const std::vector<std::string> log = Log();
          return std::find(log.begin(), log.end(), waits) != log.end();
        },
        std::chrono::seconds(60));
  });
  {
    const ScopedEnvironment failAt(L"KVELA_TEST_FAIL", L"hang");
    EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  }
  scanner.join();
  ASSERT_TRUE(held) << "the previous program could not be held";
  EXPECT_TRUE(logged);
  const std::string exe = "\"" + Ansi(exe_) + "\"";
  EXPECT_EQ(Log(), (std::vector<std::string>{"Live Update installed: " + exe,
                                             "Live Update refused: " + exe + " did not start up within 3 seconds",
                                             "Live Update set aside: " + exe + " as \"" + Ansi(File(L"UPD_BAD")) + "\"",
                                             waits, "Live Update failed, old program put back: " + exe}));
  EXPECT_EQ(SwapFiles(), std::vector<std::wstring>{L"UPD_BAD"});
  ExpectWorkingProgram("old");
}

// The swap copy killed in the one moment when no file has the program's name: the old program,
// which waits for it, puts itself back under the name and goes on.
TEST_F(LiveUpdateRunTest, ASwapCopyKilledBetweenItsRenamesIsRepairedByTheOldProgram) {
  const std::string failing = ReadFileBytes(WindowsPathFromHost(KVELA_FAILING_VERSION_EXE)).value_or("");
  ASSERT_FALSE(failing.empty());
  PutUpdate(failing);
  {
    const ScopedEnvironment failAt(L"KVELA_TEST_FAIL", L"between");
    EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  }
  const std::string doit = "\"" + Ansi(File(L"UPD_DOIT")) + "\"";
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "Live Update refused: " + doit + " ended with exit code 1 before its start-up was done",
                       "Live Update set aside: " + doit + " as \"" + Ansi(File(L"UPD_BAD")) + "\"",
                       "Live Update repaired the missing program file: \"" + Ansi(File(L"UPD_OLD")) +
                           "\" renamed to \"" + Ansi(exe_) + "\""}));
  EXPECT_EQ(SwapFiles(), std::vector<std::wstring>{L"UPD_BAD"});
  ExpectWorkingProgram("old");
}

// A power cut in that moment leaves nobody to repair it: the previous program stands as UPD_OLD,
// the new one as UPD_DOIT. The next start through the batch file puts the program back, and that
// start installs the new version and starts the main program once.
TEST_F(LiveUpdateRunTest, AfterAPowerCutBetweenTheRenamesTheBatchFileStartsAgain) {
  InstallBatchFile();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(MoveFileW(exe_.c_str(), File(L"UPD_OLD").c_str()));
  ASSERT_TRUE(WriteFileBytes(File(L"UPD_DOIT"), newBytes_));

  size_t starts = 0;
  HWND window = RunBatchFile(starts);
  ASSERT_NE(window, nullptr) << "the main program did not start";
  EXPECT_EQ(starts, 1u);
  EXPECT_TRUE(Kill(WindowProcess(window)));
  EXPECT_EQ(Version(exe_), "new");
  EXPECT_EQ(Log(), std::vector<std::string>{"Live Update installed: \"" + Ansi(exe_) + "\""});
}

// A read-only attribute travels with the renamed program file to the previous program: it is
// cleared before the previous program is removed, and the next update goes in at once.
TEST_F(LiveUpdateRunTest, AReadOnlyProgramFileNeitherBlocksNorDelaysTheNextUpdate) {
  ASSERT_TRUE(SetFileAttributesW(exe_.c_str(), FILE_ATTRIBUTE_READONLY));
  PutUpdate(newBytes_);
  EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  EXPECT_EQ(Version(exe_), "new");
  EXPECT_NE(GetFileAttributesW(File(L"UPD_OLD").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  ExpectWorkingProgram("new");
  EXPECT_EQ(SwapFiles(), std::vector<std::wstring>{}) << "the read-only previous program was removed";

  const std::string newer = newBytes_ + "newer";
  PutUpdate(newer);
  EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  EXPECT_TRUE(ReadFileBytes(exe_).value_or("") == newer);
  const std::string aside = "\"" + Ansi(File(L"UPD_OLD")) + "\"";
  EXPECT_EQ(Log(), (std::vector<std::string>{"Live Update installed: \"" + Ansi(exe_) + "\"",
                                             "Live Update removed the previous program: " + aside,
                                             "Live Update installed: \"" + Ansi(exe_) + "\""}));
}

}  // namespace
