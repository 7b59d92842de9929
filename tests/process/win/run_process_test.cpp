// RunProcess and RunViaBatchFile start this test program again as a stand-in: it records its command
// line and working folder and ends, lingers, or shows windows for the main-window search. The waits
// go through a timing that remembers what was asked and sleeps a tenth of it.
#include "process/win/run_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/wait.h"
#include "support/win/scratch_folder.h"
#include "support/win/self_child.h"
#include "base/win/handles.h"
#include "base/exception.h"
#include "process/package_batch.h"
#include "text/win/ansi.h"
#include "process/win/temp_batch_file.h"

namespace {

constexpr wchar_t kReportVariable[] = L"KVELA_RUN_PROCESS_REPORT";
constexpr wchar_t kLingerVariable[] = L"KVELA_RUN_PROCESS_LINGER_MS";
constexpr wchar_t kWindowStateVariable[] = L"KVELA_RUN_PROCESS_WINDOW_STATE";
constexpr wchar_t kRecordChild[] = L"RunProcessChild.DISABLED_Record";
constexpr wchar_t kWindowsChild[] = L"RunProcessChild.DISABLED_ShowWindows";
// A second show command that changed the main window again would have landed within this time.
constexpr std::chrono::milliseconds kLateShowQuietPeriod{300};

std::wstring Variable(const wchar_t* name) { return EnvironmentValue(name).value_or(L""); }

std::wstring CurrentFolder() {
  wchar_t folder[32768];
  const DWORD length = GetCurrentDirectoryW(32768, folder);
  return std::wstring(folder, length);
}

// Child side: appends to the report file the test named (several children may share one).
void AppendReport(const std::string& text) {
  const std::wstring report = Variable(kReportVariable);
  ASSERT_FALSE(report.empty()) << "started by a RunProcess test";
  HANDLE file = CreateFileW(report.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

void Linger() {
  const std::wstring linger = Variable(kLingerVariable);
  if (!linger.empty()) Sleep(static_cast<DWORD>(std::stoul(linger)));
}

// Not tests of their own: the stand-ins the tests below start.
TEST(RunProcessChild, DISABLED_Record) {
  AppendReport("cmd=" + WideToUtf8(GetCommandLineW()) + "\ncwd=" + WideToUtf8(CurrentFolder()) +
               "\npid=" + std::to_string(GetCurrentProcessId()) + "\n");
  Linger();
  AppendReport("ended\n");
  // The code that also means "still running" to a reader of exit codes.
  ExitProcess(STILL_ACTIVE);
}

LRESULT CALLBACK ChildWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND ChildWindow(const wchar_t* title, DWORD style, HWND owner = nullptr) {
  return CreateWindowExW(0, L"KvelaRunProcessChild", title, style, 20, 20, 320, 200, owner, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// The main window is made first, in the state the test asks for; the windows that must not be taken
// for it are made afterwards, so that they lie above it in the z-order the search walks.
TEST(RunProcessChild, DISABLED_ShowWindows) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = ChildWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"KvelaRunProcessChild";
  ASSERT_NE(RegisterClassW(&windowClass), 0);
  const std::wstring state = Variable(kWindowStateVariable);
  DWORD mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  if (state == L"minimized") mainStyle |= WS_MINIMIZE;
  if (state == L"maximized") mainStyle |= WS_MAXIMIZE;
  const HWND main = ChildWindow(L"Kvela Gen", mainStyle);
  ASSERT_NE(main, nullptr) << GetLastError();

  std::promise<std::pair<HWND, DWORD>> otherThread;
  std::thread second([&otherThread] {
    const HWND window = ChildWindow(L"Second thread", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    otherThread.set_value({window, GetCurrentThreadId()});
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  });
  const auto [secondWindow, secondThread] = otherThread.get_future().get();
  const HWND ole = ChildWindow(L"oleChannelWnd", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const HWND dde = ChildWindow(L"DDE Server Window", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  const HWND owned = ChildWindow(L"Owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, main);
  std::ostringstream report;
  report << "pid=" << GetCurrentProcessId() << "\nmain=" << reinterpret_cast<uintptr_t>(main)
         << "\nfree=" << reinterpret_cast<uintptr_t>(secondWindow) << "," << reinterpret_cast<uintptr_t>(ole) << ","
         << reinterpret_cast<uintptr_t>(dde) << "\nowned=" << reinterpret_cast<uintptr_t>(owned) << "\n";
  AppendReport(report.str());

  // Until the test closes a window, or at the latest after half a minute.
  SetTimer(nullptr, 0, 30000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) break;
    DispatchMessageW(&msg);
  }
  AppendReport("ended\n");
  PostThreadMessageW(secondThread, WM_QUIT, 0, 0);
  second.join();
}

// Test side ---------------------------------------------------------------------------------------


// Remembers the sleeps asked for and sleeps the asked time divided by `divisor`, or, given `instead`,
// waits for what that waits for.
class SleepLog {
public:
  explicit SleepLog(unsigned long divisor = 10) : State(std::make_shared<Shared>()) { State->Divisor = divisor; }
  explicit SleepLog(std::function<void()> instead) : State(std::make_shared<Shared>()) {
    State->Instead = std::move(instead);
  }

  [[nodiscard]] TProcessTiming Timing(uint32_t stamp = 0x0ABCDEF0) const {
    TProcessTiming timing;
    timing.Sleep = [state = State](unsigned long milliseconds) {
      {
        const std::lock_guard<std::mutex> lock(state->Mutex);
        state->Asked.push_back(milliseconds);
      }
      if (state->Instead)
        state->Instead();
      else
        Sleep(milliseconds / state->Divisor);
    };
    timing.MillisecondsOfDay = [stamp] { return stamp; };
    return timing;
  }
  [[nodiscard]] std::vector<unsigned long> Asked() const {
    const std::lock_guard<std::mutex> lock(State->Mutex);
    return State->Asked;
  }

private:
  struct Shared {
    std::mutex Mutex;
    std::vector<unsigned long> Asked;
    unsigned long Divisor = 10;
    std::function<void()> Instead;
  };
  std::shared_ptr<Shared> State;
};

// The report once it holds `count` lines "ended" (or what it holds when the time is up).
std::string WaitForReport(const std::wstring& report, int count = 1, DWORD timeoutMs = 20000) {
  std::string text;
  (void)WaitUntil(
      [&] {
        text = ReadFileBytes(report).value_or("");
        int ended = 0;
        for (std::string::size_type pos = text.find("ended\n"); pos != std::string::npos;
             pos = text.find("ended\n", pos + 1))
          ++ended;
        return ended >= count;
      },
      std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(50));
  return text;
}

std::string ReportValue(const std::string& report, const std::string& key) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return "<no " + key + ">";
}

std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }
std::string Ansi(const std::wstring& text) { return WideToAnsi(text); }

// Runs the call on a thread of its own; nothing when it has not returned in time (the thread is
// left behind, holding only what it owns).
std::optional<bool> ReturnsWithin(std::chrono::seconds limit, std::function<bool()> call) {
  auto task = std::make_shared<std::packaged_task<bool()>>(std::move(call));
  std::future<bool> result = task->get_future();
  std::thread([task] { (*task)(); }).detach();
  if (result.wait_for(limit) != std::future_status::ready) return std::nullopt;
  return result.get();
}

class RunProcessTest : public testing::Test {
protected:
  void SetUp() override {
    Folder = Scratch.MakeFolder(L"Účetní složka");
    Program = Folder + L"\\Kvela Gen.exe";
    ASSERT_TRUE(CopyFileW(SelfPath().c_str(), Program.c_str(), FALSE));
    NextReport();
  }
  // A file of its own for each start: a stand-in may still hold the last one open.
  void NextReport() { Report = Scratch.Join(L"report-" + std::to_wstring(++Reports) + L".txt"); }
  // A stand-in may still be on its way out after its last report line.
  void TearDown() override {
    (void)WaitUntil([this] { return DeleteFileW(Program.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND; },
                    std::chrono::seconds(5), std::chrono::milliseconds(50));
  }

  ScratchFolder Scratch;
  std::wstring Folder, Program, Report;
  int Reports = 0;
};

struct CommandLineCase {
  std::wstring program;     // as given to RunProcess
  std::wstring parameters;
  std::wstring workingFolder;
  std::wstring commandLine;  // as the started program sees it
  std::wstring folder;       // its working folder
};

TEST_F(RunProcessTest, CommandLineAndWorkingFolder) {
  const std::wstring doubled = Scratch.Path() + L"\\\\Účetní složka\\\\\\Kvela Gen.exe";
  const std::vector<CommandLineCase> cases = {
      // Doubled backslashes reduced; the program quoted; the parameters passed as they are.
      {doubled, L"--x \"a b\" č", Folder, L"\"" + Program + L"\" --x \"a b\" č", Folder},
      // Without parameters the path with blanks is still quoted, so no part of it is taken for
      // another program; no working folder: the caller's own.
      {Program, L"", L"", L"\"" + Program + L"\"", CurrentFolder()},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(Utf8(c.program + L" | " + c.parameters));
    NextReport();
    const SelfChildEnvironment environment(kRecordChild, {{kReportVariable, Report}});
    const SleepLog sleeps;
    EXPECT_TRUE(RunProcess(Ansi(c.program), Ansi(c.parameters), Ansi(c.workingFolder), ShowMode::Normal, false,
                           sleeps.Timing()));
    const std::string report = WaitForReport(Report);
    EXPECT_EQ(ReportValue(report, "cmd"), Utf8(c.commandLine));
    EXPECT_EQ(ReportValue(report, "cwd"), Utf8(c.folder));
  }
}

TEST_F(RunProcessTest, ProgramEndingInTheFirstTwoSecondsEndsTheSearchAtOnce) {
  const SelfChildEnvironment environment(kRecordChild, {{kReportVariable, Report}});
  // The program's first pause lasts until the program has ended, as two seconds would on a
  // workstation: the report names the process, and the wait is on the process itself.
  const std::wstring report = Report;
  const SleepLog sleeps([report] {
    const std::string pid = ReportValue(WaitForReport(report), "pid");
    const auto id = static_cast<DWORD>(std::strtoul(pid.c_str(), nullptr, 10));
    const TKernelHandle child(OpenProcess(SYNCHRONIZE, FALSE, id));
    if (child.valid()) WaitForSingleObject(child.get(), 20000);
  });
  EXPECT_TRUE(RunProcess(Ansi(Program), "", "", ShowMode::Maximized, false, sleeps.Timing()));
  EXPECT_NE(WaitForReport(Report, 1, 0).find("ended\n"), std::string::npos);
  // One search found no window and the process had ended: no second-long sleeps.
  EXPECT_EQ(sleeps.Asked(), std::vector<unsigned long>{2000});
}

TEST_F(RunProcessTest, WaitsForTheProgramToEndEvenWhenItsCodeSaysStillRunning) {
  const std::wstring program = Program;
  const std::wstring report = Report;
  const std::optional<bool> started = ReturnsWithin(std::chrono::seconds(30), [program, report] {
    const SelfChildEnvironment environment(kRecordChild, {{kReportVariable, report}, {kLingerVariable, L"1500"}});
    return RunProcess(Ansi(program), "", "", ShowMode::Normal, true, SleepLog().Timing());
  });
  ASSERT_TRUE(started.has_value()) << "RunProcess did not return after the program ended";
  EXPECT_TRUE(*started);
  // Returned only after the program had written its last line.
  EXPECT_NE(WaitForReport(Report, 1, 0).find("ended\n"), std::string::npos);
}

struct WindowCase {
  ShowMode mode;
  const wchar_t* bornAs;  // the main window's state before the search finds it
  bool visible, iconic, zoomed;
};

const WindowCase kWindowCases[] = {
    {ShowMode::Maximized, L"minimized", true, false, true},
    {ShowMode::Minimized, L"maximized", true, true, false},
    {ShowMode::Hidden, L"normal", false, false, false},
    {ShowMode::Normal, L"minimized", true, true, false},  // never touched
};

// A window the stand-in reported by its number.
HWND ReportedWindow(const std::string& number) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(number)));
}

// Notes the sleeps asked for. The two seconds before the first search last until the stand-in has
// made all its windows, so that the search meets the windows it must pass over; the others last a
// tenth.
TProcessTiming UntilTheWindowsAreMade(std::vector<unsigned long>& asked, const std::wstring& report) {
  TProcessTiming timing = SleepLog().Timing();
  timing.Sleep = [&asked, report](unsigned long milliseconds) {
    asked.push_back(milliseconds);
    if (asked.size() == 1) {
      (void)WaitUntil([&] { return ReadFileBytes(report).value_or("").find("owned=") != std::string::npos; },
                      std::chrono::seconds(20));
    } else {
      Sleep(milliseconds / 10);
    }
  };
  return timing;
}

TEST_F(RunProcessTest, MainWindowGetsTheShowModeOthersAreLeftAlone) {
  const auto window = ReportedWindow;
  for (const WindowCase& c : kWindowCases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    NextReport();
    std::vector<unsigned long> asked;
    const TProcessTiming timing = UntilTheWindowsAreMade(asked, Report);
    {
      const SelfChildEnvironment environment(kWindowsChild, {{kReportVariable, Report}, {kWindowStateVariable, c.bornAs}});
      EXPECT_TRUE(RunProcess(Ansi(Program), "", Ansi(Folder), c.mode, false, timing));
    }
    // Found at the first search.
    EXPECT_EQ(asked, std::vector<unsigned long>{2000});
    const std::string text = ReadFileBytes(Report).value_or("");
    ASSERT_NE(text.find("owned="), std::string::npos) << text;

    const HWND main = window(ReportValue(text, "main"));
    const auto mainAsExpected = [&] {
      return (IsWindowVisible(main) != FALSE) == c.visible && (IsIconic(main) != FALSE) == c.iconic &&
             (IsZoomed(main) != FALSE) == c.zoomed;
    };
    // The show mode is applied asynchronously.
    (void)WaitUntil(mainAsExpected, std::chrono::seconds(5), std::chrono::milliseconds(50));
    QuietPeriod(kLateShowQuietPeriod);
    EXPECT_EQ(IsWindowVisible(main) != FALSE, c.visible);
    EXPECT_EQ(IsIconic(main) != FALSE, c.iconic);
    EXPECT_EQ(IsZoomed(main) != FALSE, c.zoomed);
    // Another thread's window, helper windows (any letter case) and an owned window are not the main one.
    std::istringstream others(ReportValue(text, "free"));
    for (std::string number; std::getline(others, number, ',');) {
      const HWND other = window(number);
      EXPECT_TRUE(IsWindowVisible(other) && !IsIconic(other) && !IsZoomed(other)) << number;
    }
    const HWND owned = window(ReportValue(text, "owned"));
    EXPECT_TRUE(!IsIconic(owned) && !IsZoomed(owned));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_NE(WaitForReport(Report).find("ended\n"), std::string::npos);
  }
}

TEST_F(RunProcessTest, FailedStartsReturnFalseAtOnce) {
  // A program path of exactly 255 characters that can be started, and the same path with more
  // behind it: a longer path is refused, never cut back to the one that exists.
  const std::wstring prefix = Scratch.Path() + L"\\";
  const std::size_t padding = 255 - prefix.size() - std::wstring(L"\\k.exe").size();
  const std::wstring exact = Scratch.MakeFolder(std::wstring(padding, L'p')) + L"\\k.exe";
  ASSERT_EQ(exact.size(), 255u);
  ASSERT_TRUE(CopyFileW(SelfPath().c_str(), exact.c_str(), FALSE));

  const std::vector<std::wstring> programs = {
      Folder + L"\\Missing.exe",
      Folder,                              // a folder
      Folder + L"\\Kvela Gen.exe\" x.exe",  // a quote would end the path early
      exact + L"xx",
      Folder + L"\\a\r\ndel x\\Missing.msi",  // a line break cannot go into a batch file
      Folder + L"\\„ & x & „\\Missing.msi",     // no counterpart in the batch file's code page
  };
  const SelfChildEnvironment environment(kRecordChild, {{kReportVariable, Report}});
  for (const std::wstring& program : programs) {
    const SleepLog sleeps;
    EXPECT_FALSE(RunProcess(Ansi(program), "/p", "", ShowMode::Normal, true, sleeps.Timing())) << Utf8(program);
    EXPECT_TRUE(sleeps.Asked().empty());
  }
  EXPECT_FALSE(RunProcess(Ansi(Program), "/p", Ansi(Folder + L"\\Missing folder"), ShowMode::Normal, true,
                          SleepLog().Timing()));
  // Every call above waits for what it started.
  EXPECT_FALSE(ReadFileBytes(Report).has_value()) << "a refused start started something";
}

// Batch files --------------------------------------------------------------------------------------

TEST(TempBatchFile, SameMillisecondGetsAnotherNameAndEachIsRemoved) {
  const ScratchFolder scratch;
  const std::string folder = Ansi(scratch.Join(L"Dočasné\\nové"));  // missing: created
  const auto text = [](const std::string& path) { return "del \"" + path + "\"\r\n"; };
  std::string firstPath, secondPath;
  {
    const TTempBatchFile first(folder, "C:\\Kvela\\KvelaClient.exe", 0x0270A3F4, text);
    const TTempBatchFile second(folder, "C:\\Kvela\\KvelaClient.exe", 0x0270A3F4, text);
    firstPath = first.Path();
    secondPath = second.Path();
    EXPECT_EQ(firstPath, folder + "\\KvelaClient-0270A3F4.cmd");
    EXPECT_EQ(secondPath, folder + "\\KvelaClient-0270A3F4-1.cmd");
    EXPECT_EQ(ReadFileBytes(AnsiToWide(firstPath)), text(firstPath));
    EXPECT_EQ(ReadFileBytes(AnsiToWide(secondPath)), text(secondPath));
  }
  EXPECT_FALSE(ReadFileBytes(AnsiToWide(firstPath)).has_value());
  EXPECT_FALSE(ReadFileBytes(AnsiToWide(secondPath)).has_value());
}

TEST(TempBatchFile, UnwritableFolderRaises) {
  const ScratchFolder scratch;
  const std::wstring file = scratch.Join(L"not a folder");
  ASSERT_TRUE(WriteFileBytes(file, "x"));
  const auto text = [](const std::string&) { return std::string("@ECHO OFF\r\n"); };
  EXPECT_THROW(TTempBatchFile(Ansi(file), "C:\\Kvela\\KvelaClient.exe", 1, text), Exception);
  EXPECT_EQ(FolderEntryNames(scratch.Path()), std::vector<std::wstring>{L"not a folder"});
}

// Makes HKEY_CLASSES_ROOT's ".msi" open packages with the recording stand-in, and puts the system's
// association back at the end.
class PackageAssociation {
public:
  explicit PackageAssociation(const std::wstring& command) {
    TRegistryKey key;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, L".msi", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS)
      return;
    wchar_t previous[256] = {};
    DWORD size = sizeof previous - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(previous), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
      Previous = previous;
    Set(key.get(), kClass);
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, (std::wstring(kClass) + L"\\shell\\open\\command").c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, key.put(), nullptr) != ERROR_SUCCESS)
      return;
    Ready = Set(key.get(), command);
  }
  ~PackageAssociation() {
    TRegistryKey key;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".msi", 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS) {
      if (Previous) {
        (void)Set(key.get(), *Previous);
      } else {
        RegDeleteValueW(key.get(), nullptr);
      }
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kClass);
  }
  PackageAssociation(const PackageAssociation&) = delete;
  PackageAssociation& operator=(const PackageAssociation&) = delete;

  bool Ready = false;

private:
  static constexpr wchar_t kClass[] = L"KvelaTest.RunProcessPackage";

  static bool Set(HKEY key, const std::wstring& value) {
    return RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

  std::optional<std::wstring> Previous;
};

// This program's batch files in the temporary folder.
std::vector<std::wstring> OwnBatchFiles() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  std::vector<std::wstring> names;
  for (const std::wstring& name : FolderEntryNames(std::wstring(temp, length))) {
    if (name.starts_with(L"primitives_win_tests-") && name.ends_with(L".cmd")) names.push_back(name);
  }
  return names;
}

class PackageTest : public RunProcessTest {
protected:
  void SetUp() override {
    RunProcessTest::SetUp();
    // A folder whose name would end or redirect an unquoted batch line, or expand as a variable.
    PackageFolder = Scratch.MakeFolder(L"Instalace 50%x% & spol (Účetní)");
    ASSERT_TRUE(WriteFileBytes(PackageFolder + L"\\balík a.MSI", ""));
    ASSERT_TRUE(WriteFileBytes(PackageFolder + L"\\balík b.msi", ""));
    ASSERT_TRUE(Association.Ready);
    BatchFilesBefore = OwnBatchFiles();
  }
  void TearDown() override {
    EXPECT_EQ(OwnBatchFiles(), BatchFilesBefore) << "a batch file was left behind";
    RunProcessTest::TearDown();
  }

  PackageAssociation Association{L"\"" + SelfPath() + L"\" \"%1\" %*"};
  std::wstring PackageFolder;
  std::vector<std::wstring> BatchFilesBefore;
};

TEST_F(PackageTest, PackageOpensThroughItsAssociationAndStartWaitsOnlyWhenAsked) {
  const std::wstring package = PackageFolder + L"\\balík a.MSI";
  for (const bool wait : {true, false}) {
    SCOPED_TRACE(wait);
    NextReport();
    {
      const SelfChildEnvironment environment(kRecordChild, {{kReportVariable, Report}, {kLingerVariable, L"2500"}});
      EXPECT_TRUE(RunProcess(Ansi(package), "/qn \"a b\"", "", ShowMode::Hidden, wait, SleepLog().Timing()));
      const std::string atReturn = ReadFileBytes(Report).value_or("");
      EXPECT_EQ(atReturn.find("ended\n") != std::string::npos, wait) << atReturn;
    }
    const std::string report = WaitForReport(Report);
    EXPECT_EQ(ReportValue(report, "cmd"), Utf8(L"\"" + SelfPath() + L"\" \"" + package + L"\" /qn \"a b\""));
  }
}

TEST_F(PackageTest, TwoPackagesInOneMillisecondEachRunTheirOwnBatchFile) {
  const std::wstring report = Report;
  const SelfChildEnvironment environment(kRecordChild, {{kReportVariable, Report}, {kLingerVariable, L"1500"}});
  const auto open = [](const std::wstring& package) {
    return RunViaBatchFile(Ansi(package), "", ShowMode::Normal, true, SleepLog().Timing(0x0270A3F4));
  };
  auto first = std::async(std::launch::async, open, PackageFolder + L"\\balík a.MSI");
  auto second = std::async(std::launch::async, open, PackageFolder + L"\\balík b.msi");
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
  const std::string text = WaitForReport(Report, 2);
  EXPECT_NE(text.find(Utf8(L"\\balík a.MSI\"")), std::string::npos) << text;
  EXPECT_NE(text.find(Utf8(L"\\balík b.msi\"")), std::string::npos) << text;
}

}  // namespace
