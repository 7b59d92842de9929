// KvelaClient.exe itself, started under Windows on a scratch workstation: a local folder with the
// program and its configuration, and a network folder with the main program, the marker and the
// skip list. Checked by what it leaves: exit code, update log, configuration, message boxes.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "client_workstation.h"
#include "fs/win/host_file_tools.h"
#include "support/wait.h"
#include "support/win/closed_folder.h"
#include "support/win/file_times.h"
#include "support/win/folder_tree.h"
#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/scratch_folder.h"
#include "support/win/test_text.h"
#include "support/win/ui_driver.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The stand-in ERP's window once it has come; null when it did not within ten seconds.
HWND WaitForErpWindow() {
  HWND erp = nullptr;
  (void)WaitUntil([&] { return (erp = FindWindowW(L"KvelaGenDemo", nullptr)) != nullptr; }, std::chrono::seconds(10),
                  std::chrono::milliseconds(50));
  return erp;
}

uint32_t DosTime(const FILETIME& utc) {
  FILETIME local{};
  WORD date = 0, time = 0;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToDosDateTime(&local, &date, &time)) return 0;
  return static_cast<uint32_t>(date) << 16 | time;
}

// The setup dialog of the started client, found on the screen.
HWND WaitForSetupDialog(const RunningProcess& process) {
  return WaitForTopWindow({process.Id(), kDialogClass, std::wstring(L"Adresáře Kvely")}, 20000);
}

std::wstring ControlText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

// Design ids of the dialog's edit boxes.
constexpr int LocDir = 1002;
constexpr int LanDir = 1005;
constexpr int AppName = 1008;
constexpr int BitBtn1 = 1009;

// Fills the setup dialog's three boxes and presses OK.
bool ConfirmSetup(HWND dialog, const std::wstring& local, const std::wstring& network, const wchar_t* app) {
  SetWindowTextW(GetDlgItem(dialog, LocDir), local.c_str());
  SetWindowTextW(GetDlgItem(dialog, LanDir), network.c_str());
  SetWindowTextW(GetDlgItem(dialog, AppName), app);
  return PressButton(dialog, BitBtn1);
}

class ClientRunTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(ClientExePath().empty());
    local_ = scratch_.MakeFolder(L"Účetní klient");
    network_ = scratch_.MakeFolder(L"síť\\Kvela");
    scratch_.MakeFolder(L"Účetní klient\\BIN");
    exe_ = local_ + L"\\KvelaClient.exe";
    ASSERT_TRUE(CopyFileW(ClientExePath().c_str(), exe_.c_str(), FALSE));
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\KvelaGen.exe", "MZ"));
    ASSERT_TRUE(WriteFileBytes(local_ + L"\\BIN\\KvelaGen.exe", "MZ"));
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\KvelaLocalUpdateSkip.txt", "Temp\r\n"));
    ASSERT_TRUE(SetWriteTime(network_ + L"\\KvelaLocalUpdateSkip.txt", 2025, 6, 1, 10, 20, 31));
  }

  // The configuration of a client synchronised at `check` with the skip list of `skip`.
  void WriteIni(const std::string& marker, const std::string& check, const std::string& skip) {
    ASSERT_TRUE(WriteFileBytes(Ini(), "\r\n[dirs]\r\nlocal=" + Ansi(local_) + "\r\nnetwork=" + Ansi(network_) +
                                          "\r\napp=KvelaGen.exe /firma\r\n\r\n[dates]\r\nkvelaupdate=" + marker +
                                          "\r\ncheck=" + check + "\r\nskip=" + skip + "\r\n"));
  }

  // Runs the client to its end; closes its setup dialog (like the close box) when it shows one. A
  // run that mirrored (it recorded today's check) and ended with 0 must have left a true mirror.
  int Run(std::vector<std::wstring> arguments, bool expectDialog = false) {
    const std::string iniBefore = IniText();
    const auto networkBefore = TreeOf(network_);
    const auto outsideBefore = OutsideBin();
    const int code = RunToEnd(std::move(arguments), expectDialog);
    const std::string ini = IniText();
    if (code == 0 && ini != iniBefore && Contains(ini, "\r\ncheck=" + Today() + "\r\n")) {
      ExpectTrueMirror();
      EXPECT_TRUE(TreeOf(network_) == networkBefore) << "the network folder changed";
      EXPECT_TRUE(OutsideBin() == outsideBefore) << "a file outside BIN changed";
    }
    return code;
  }

  // Every file of the network folder that is mirrored is in BIN with its size and last-write time.
  void ExpectTrueMirror() const {
    for (const auto& [path, bytes] : TreeOf(network_)) {
      const std::wstring name = path.substr(path.rfind(L'\\') + 1);
      if (bytes == "<folder>" || name == L"KvelaLocalUpdateRequire.txt" || name == L"KvelaLocalUpdateSkip.txt" ||
          name.ends_with(L".log"))
        continue;
      WIN32_FILE_ATTRIBUTE_DATA network{}, local{};
      ASSERT_TRUE(GetFileAttributesExW((network_ + L"\\" + path).c_str(), GetFileExInfoStandard, &network));
      EXPECT_TRUE(GetFileAttributesExW((local_ + L"\\BIN\\" + path).c_str(), GetFileExInfoStandard, &local))
          << "not in BIN: " << Utf8(path);
      EXPECT_EQ(local.nFileSizeLow, network.nFileSizeLow) << Utf8(path);
      // The time as the scan compares it: a local DOS date-time, two seconds apart at most.
      EXPECT_EQ(DosTime(local.ftLastWriteTime), DosTime(network.ftLastWriteTime)) << Utf8(path);
    }
  }

  // The local folder but for BIN and the files the client keeps there (configuration, log, the
  // plan of an unfinished run, the lock of the starts' turns).
  [[nodiscard]] std::map<std::wstring, std::string> OutsideBin() const {
    auto tree = TreeOf(local_);
    for (auto it = tree.begin(); it != tree.end();) {
      const bool own = it->first == L"BIN" || it->first.starts_with(L"BIN\\") || it->first == L"KvelaClient.ini" ||
                       it->first == L"KvelaClient.log" || it->first == L"KvelaClient.plan" ||
                       it->first == L"KvelaClient.lock";
      it = own ? tree.erase(it) : std::next(it);
    }
    return tree;
  }

  int RunToEnd(std::vector<std::wstring> arguments, bool expectDialog) {
    RunningProcess process = StartProgram({exe_, std::move(arguments), local_});
    EXPECT_TRUE(process.Started()) << process.StartError();
    if (expectDialog) {
      HWND dialog = WaitForSetupDialog(process);
      EXPECT_NE(dialog, nullptr) << "no setup dialog";
      if (dialog != nullptr) PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
    if (!process.WaitForExit(30000)) {
      ADD_FAILURE() << "KvelaClient.exe did not end";
      return -1;
    }
    const auto code = process.ExitCode();
    return code ? static_cast<int>(*code) : -1;
  }

  std::wstring Ini() const { return local_ + L"\\KvelaClient.ini"; }
  static std::string IniTextOf(const std::wstring& folder) {
    return ReadFileBytes(folder + L"\\KvelaClient.ini").value_or("<missing>");
  }
  std::string IniText() const { return ReadFileBytes(Ini()).value_or("<missing>"); }
  std::vector<std::string> Log() const {
    return LogTexts(local_ + L"\\KvelaClient.log");
  }

  // The installation's desktop shortcuts live in the shared test prefix: leave it as it was.
  static void RemoveDesktopShortcuts() {
    wchar_t desktop[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop) == S_OK)
      for (const wchar_t* name : {L"Kvela.lnk", L"Kvela ze site.lnk", L"Kvela.desktop", L"Kvela ze site.desktop"})
        (void)DeleteTree(std::wstring(desktop) + L"\\" + name);
  }

  ScratchFolder scratch_{L"kvela-client"};
  std::wstring local_, network_, exe_;
  const std::string skipText_ = "2025-06-01 10:20:30";
};

TEST_F(ClientRunTest, DecisionsAreLoggedAndAnUpdateSynchronises) {
  const std::string today = Today();
  struct Case {
    const char* name;
    std::string check, skip;
    bool removeProgram;
    bool update;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"up to date", today, skipText_, false, false, {}},
      {"daily update", "2020-01-01", skipText_, false, true, {"Daily Update: \"2020-01-01\" <> \"" + today + "\""}},
      {"changed skip list", today, "2025-06-01 10:20:28", false, true,
       {"SkipList updated: \"2025-06-01 10:20:28\" <> \"" + skipText_ + "\""}},
      {"missing main program", today, skipText_, true, true,
       {"KvelaGen missing: \"" + Ansi(local_) + "\\BIN\\KvelaGen.exe\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)DeleteTree(local_ + L"\\KvelaClient.log");
    if (c.removeProgram) (void)DeleteTree(local_ + L"\\BIN\\KvelaGen.exe");
    WriteIni("", c.check, c.skip);
    const std::string before = IniText();
    EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
    EXPECT_EQ(Log(), c.log);
    if (c.update) {
      // The synchronisation mirrored the network folder and recorded its dates.
      const std::string ini = IniText();
      EXPECT_TRUE(Contains(ini, "\r\ncheck=" + today + "\r\n")) << ini;
      EXPECT_TRUE(Contains(ini, "\r\nskip=" + skipText_ + "\r\n")) << ini;
      EXPECT_EQ(ReadFileBytes(local_ + L"\\BIN\\KvelaGen.exe"), std::optional<std::string>("MZ"));
    } else {
      EXPECT_EQ(IniText(), before);
    }
  }
}

TEST_F(ClientRunTest, ForceUpdateMarker) {
  const std::string today = Today();
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\KvelaLocalUpdateRequire.txt", "\r\n  15.12.2026 10:11:12 \r\n"));

  // Differing: an update, whatever the date says; the synchronisation remembers the marker.
  WriteIni("14.12.2026 08:00:00", today, skipText_);
  EXPECT_EQ(Run({L"-UseErrorLevel"}), 0);
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "Server Request Update: \"14.12.2026 08:00:00\" <> \"15.12.2026 10:11:12\""}));
  EXPECT_TRUE(Contains(IniText(), "\r\nkvelaupdate=15.12.2026 10:11:12\r\n")) << IniText();

  // Equal: no update even on an old date with a missing program.
  (void)DeleteTree(local_ + L"\\KvelaClient.log");
  (void)DeleteTree(local_ + L"\\BIN\\KvelaGen.exe");
  WriteIni("15.12.2026 10:11:12", "2020-01-01", "");
  const std::string before = IniText();
  EXPECT_EQ(Run({L"--useerrorlevel"}), 0);
  EXPECT_EQ(Log(), std::vector<std::string>{});
  EXPECT_EQ(IniText(), before);
  EXPECT_FALSE(ReadFileBytes(local_ + L"\\BIN\\KvelaGen.exe").has_value());

  // Gone: the stored value is emptied in the file, and the daily rule applies again.
  ASSERT_TRUE(DeleteTree(network_ + L"\\KvelaLocalUpdateRequire.txt"));
  EXPECT_EQ(Run({L"\\useerrorlevel"}), 0);
  const std::string ini = IniText();
  EXPECT_TRUE(Contains(ini, "\r\nkvelaupdate=\r\n")) << ini;
  EXPECT_TRUE(Contains(ini, "\r\ncheck=" + today + "\r\n")) << ini;
  EXPECT_EQ(Log(), (std::vector<std::string>{"Daily Update: \"2020-01-01\" <> \"" + today + "\"",
                                             "SkipList updated: \"\" <> \"" + skipText_ + "\""}));
}

TEST_F(ClientRunTest, EditOnConfiguredClientShowsTheDialogAndEndsWithTwo) {
  WriteIni("", Today(), skipText_);
  RunningProcess process = StartProgram({exe_, {L"/useerrorlevel", L"/EDIT"}, local_});
  HWND dialog = WaitForSetupDialog(process);
  ASSERT_NE(dialog, nullptr);
  // The dialog shows the configuration it edits.
  EXPECT_EQ(ControlText(dialog, LocDir), local_);
  EXPECT_EQ(ControlText(dialog, LanDir), network_);
  EXPECT_EQ(ControlText(dialog, AppName), L"KvelaGen.exe /firma");
  PostMessageW(dialog, WM_CLOSE, 0, 0);
  ASSERT_TRUE(process.WaitForExit(20000));
  EXPECT_EQ(process.ExitCode(), 2u);
  EXPECT_EQ(Log(), std::vector<std::string>{}) << "no synchronisation after /edit";
}

TEST_F(ClientRunTest, NotConfiguredWithErrorLevelEndsWithTwoSilently) {
  WriteIni("", "", "");
  ASSERT_TRUE(WriteFileBytes(Ini(), "[dirs]\r\nlocal=C:\\Kvela\r\n"));
  EXPECT_EQ(Run({L"/useerrorlevel"}, true), 2);
  EXPECT_EQ(Log(), std::vector<std::string>{});
}

// Opens the file the way a backup tool or a virus scanner may hold it: nobody else can read it, but
// Windows lets it be replaced, so that a program that wrote it in spite of the failed read would
// destroy it.
TKernelHandle HoldUnreadable(const std::wstring& path) {
  return TKernelHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
}

// The bytes of a held file, read through the holder's own handle.
std::string BytesThrough(const TKernelHandle& held) {
  std::string bytes;
  SetFilePointer(held.get(), 0, nullptr, FILE_BEGIN);
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(held.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  return bytes;
}

// Records, from a second thread, the names of the files that are created, renamed to or written in
// one folder (not below it). Wine refuses to replace a file that is open, whatever its sharing, where
// Windows lets the replacement through; so what shows a write over a held file under Wine is the
// attempt: every write of the configuration begins with a file of its own beside it.
class FolderWatch {
public:
  // A change the test has made is reported within this time.
  static constexpr std::chrono::milliseconds kLateReportTime{300};

  explicit FolderWatch(const std::wstring& folder)
      : folder_(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)),
        event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (folder_ && event_ && Arm()) watcher_ = std::async(std::launch::async, [this] { Collect(); });
  }
  ~FolderWatch() { (void)Names(); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Stops the watch (after a moment for late reports) and returns every name seen, in order.
  std::vector<std::wstring> Names() {
    if (watcher_.valid()) {
      QuietPeriod(kLateReportTime);
      stop_ = true;
      watcher_.get();
      CancelIo(folder_.get());
    }
    return names_;
  }

private:
  bool Arm() {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.get();
    return ReadDirectoryChangesW(folder_.get(), buffer_, sizeof buffer_, FALSE,
                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE,
                                 nullptr, &overlapped_, nullptr) != FALSE;
  }
  void Collect() {
    while (!stop_) {
      if (WaitForSingleObject(event_.get(), 20) != WAIT_OBJECT_0) continue;
      DWORD bytes = 0;
      if (!GetOverlappedResult(folder_.get(), &overlapped_, &bytes, FALSE)) return;
      ResetEvent(event_.get());
      for (DWORD offset = 0; bytes != 0;) {
        const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + offset);
        if (info->Action == FILE_ACTION_ADDED || info->Action == FILE_ACTION_RENAMED_NEW_NAME ||
            info->Action == FILE_ACTION_MODIFIED)
          names_.emplace_back(info->FileName, info->FileNameLength / sizeof(wchar_t));
        if (info->NextEntryOffset == 0) break;
        offset += info->NextEntryOffset;
      }
      if (!Arm()) return;
    }
  }

  TKernelHandle folder_;
  TKernelHandle event_;
  OVERLAPPED overlapped_{};
  alignas(DWORD) BYTE buffer_[64 * 1024];
  std::atomic<bool> stop_{false};
  std::vector<std::wstring> names_;
  std::future<void> watcher_;
};

// The names the watch saw that belong to the configuration "KvelaClient.ini" or to a write of it.
std::vector<std::wstring> ConfigurationWrites(const std::vector<std::wstring>& names) {
  std::vector<std::wstring> writes;
  for (const std::wstring& name : names)
    if (_wcsnicmp(name.c_str(), L"KvelaClient.ini", 15) == 0) writes.push_back(name);
  return writes;
}

TEST_F(ClientRunTest, DamagedConfigurationIsNeverOverwritten) {
  // Binary garbage holds no configuration.
  std::string garbage(4096, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919u + 13u) % 251u);
  ASSERT_TRUE(WriteFileBytes(Ini(), garbage));
  EXPECT_EQ(Run({L"/useerrorlevel"}, true), 2);
  EXPECT_EQ(IniText(), garbage);

  // A configuration that cannot be read reads as missing, and the setup dialog's installation, which
  // writes the configuration, leaves it alone; so it still reads as missing afterwards.
  WriteIni("15.12.2026 8:00:00", Today(), skipText_);
  const std::string before = IniText();
  {
    const TKernelHandle held = HoldUnreadable(Ini());
    ASSERT_TRUE(held);
    FolderWatch watch(local_);
    ASSERT_TRUE(WriteFileBytes(local_ + L"\\probe.txt", "probe"));
    RunningProcess process = StartProgram({exe_, {L"/useerrorlevel"}, local_});
    HWND dialog = WaitForSetupDialog(process);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ConfirmSetup(dialog, local_, network_, L"KvelaGen.exe /nova"));
    const bool ended = process.WaitForExit(30000);
    RemoveDesktopShortcuts();
    ASSERT_TRUE(ended) << "KvelaClient.exe did not end";
    EXPECT_EQ(process.ExitCode(), 2u);
    const std::vector<std::wstring> names = watch.Names();
    ASSERT_NE(std::find(names.begin(), names.end(), L"probe.txt"), names.end()) << "the watch sees nothing";
    EXPECT_EQ(ConfigurationWrites(names), std::vector<std::wstring>{}) << "the configuration was written";
    EXPECT_EQ(BytesThrough(held), before);
  }
  EXPECT_EQ(IniText(), before);
}

TEST_F(ClientRunTest, ConfigurationThatCannotBeReadWhenTheDatesAreSavedIsLeftAlone) {
  // Enough files that the copy lasts well beyond the moment the window shows.
  scratch_.MakeFolder(L"síť\\Kvela\\Mnoho");
  constexpr int kFiles = 1500;
  for (int i = 0; i < kFiles; ++i)
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\Mnoho\\f" + std::to_wstring(i) + L".dat", std::to_string(i)));
  WriteIni("", "2020-01-01", skipText_);

  RunningProcess process = StartProgram({exe_, {L"/useerrorlevel"}, local_});
  ASSERT_TRUE(process.Started()) << process.StartError();
  // The run marks the mirror unfinished as it begins to copy; from then on the configuration
  // cannot be read.
  std::string before;
  (void)WaitUntil(
      [&] {
        before = IniText();
        return Contains(before, "\r\nunfinished=");
      },
      std::chrono::seconds(30), std::chrono::milliseconds(2));
  ASSERT_TRUE(Contains(before, "\r\nunfinished=")) << before;
  FolderWatch watch(local_);
  ASSERT_TRUE(WriteFileBytes(local_ + L"\\probe.txt", "probe"));
  {
    const TKernelHandle held = HoldUnreadable(Ini());
    ASSERT_TRUE(held);
    ASSERT_EQ(BytesThrough(held), before) << "the run saved its dates before the file was held: too few files";
    ASSERT_TRUE(process.WaitForExit(120000));
    // The run itself succeeded; only its dates could not be saved, so the mark stays and the next
    // start updates again.
    EXPECT_EQ(process.ExitCode(), 0u);
    EXPECT_EQ(ReadFileBytes(local_ + L"\\BIN\\Mnoho\\f" + std::to_wstring(kFiles - 1) + L".dat"),
              std::optional<std::string>(std::to_string(kFiles - 1)));
    const std::vector<std::wstring> names = watch.Names();
    ASSERT_NE(std::find(names.begin(), names.end(), L"probe.txt"), names.end()) << "the watch sees nothing";
    EXPECT_EQ(ConfigurationWrites(names), std::vector<std::wstring>{}) << "the configuration was written";
    EXPECT_EQ(BytesThrough(held), before);
  }
  EXPECT_EQ(IniText(), before);
}

TEST_F(ClientRunTest, HugeLogLosesItsOlderHalf) {
  // 30 MiB of old lines: the run keeps the newer half and appends its own line.
  std::string line(1022, 'x');
  std::string log;
  log.reserve(30u << 20);
  for (int i = 0; log.size() < (30u << 20); ++i) log += "old " + std::to_string(i) + " " + line + "\r\n";
  ASSERT_TRUE(WriteFileBytes(local_ + L"\\KvelaClient.log", log));
  WriteIni("", "2020-01-01", skipText_);
  EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  const std::string after = ReadFileBytes(local_ + L"\\KvelaClient.log").value_or("");
  // Half the lines; the newer lines are a little longer (larger numbers).
  EXPECT_LT(after.size(), log.size() / 100 * 51);
  EXPECT_GT(after.size(), log.size() / 100 * 49);
  const std::string last = "Daily Update: \"2020-01-01\" <> \"" + Today() + "\"\r\n";
  ASSERT_GT(after.size(), last.size());
  EXPECT_EQ(after.substr(after.size() - last.size()), last);
  EXPECT_EQ(after.find("old 0 "), std::string::npos);
}

// A client folder where the user may change the files but not create new ones: the configuration
// and the log are written in their place, since no temporary file can be made beside them.
TEST_F(ClientRunTest, FolderThatRefusesNewFilesStillGetsTheDatesAndTheHalvedLog) {
  std::string log;
  for (int i = 0; log.size() < (11u << 20); ++i) log += "old " + std::to_string(i) + " " + std::string(1000, 'x') + "\r\n";
  ASSERT_TRUE(WriteFileBytes(local_ + L"\\KvelaClient.log", log));
  WriteIni("", "2020-01-01", skipText_);
  const std::vector<std::wstring> entries = FolderEntryNames(local_);
  const ClosedFolder closed(local_);
  ASSERT_TRUE(closed.RefusesNewFiles()) << ClosedFolder::Requirement();

  EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  const std::string ini = IniText();
  EXPECT_TRUE(Contains(ini, "\r\ncheck=" + Today() + "\r\n")) << ini;
  EXPECT_TRUE(Contains(ini, "\r\napp=KvelaGen.exe /firma\r\n")) << ini;
  const std::string after = ReadFileBytes(local_ + L"\\KvelaClient.log").value_or("");
  EXPECT_LT(after.size(), log.size() / 100 * 51);
  const std::string last = "Daily Update: \"2020-01-01\" <> \"" + Today() + "\"\r\n";
  ASSERT_GT(after.size(), last.size());
  EXPECT_EQ(after.substr(after.size() - last.size()), last);
  EXPECT_EQ(FolderEntryNames(local_), entries);
}

// A workstation that has nothing but the program: the dialog installs the client, the same run
// synchronises, and the next start runs the ERP from the local copy.
TEST_F(ClientRunTest, FromAnEmptyFolderTheDialogInstallsAndTheNextStartRunsTheErp) {
  const std::wstring fresh = scratch_.MakeFolder(L"Nový klient");
  const std::wstring exe = fresh + L"\\KvelaClient.exe";
  ASSERT_TRUE(CopyFileW(ClientExePath().c_str(), exe.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(WindowsPathFromHost(KVELA_KVELAGEN_EXE).c_str(), (network_ + L"\\KvelaGen.exe").c_str(), FALSE));

  RunningProcess setup = StartProgram({exe, {L"/useerrorlevel"}, fresh});
  HWND dialog = WaitForSetupDialog(setup);
  ASSERT_NE(dialog, nullptr);
  // Installed into its own folder: no message, the dialog closes and the run goes on.
  ASSERT_TRUE(ConfirmSetup(dialog, fresh, network_, L"KvelaGen.exe /firma"));
  ASSERT_TRUE(setup.WaitForExit(60000));
  EXPECT_EQ(setup.ExitCode(), 0u) << "the first run synchronises";
  for (const wchar_t* name : {L"KvelaClient.ini", L"KvelaClient.cmd", L"BIN\\KvelaGen.exe", L"BIN\\KvelaLocalUpdateSkip.txt"})
    EXPECT_EQ(ReadFileBytes(fresh + L"\\" + name).has_value(), std::wstring(name) != L"BIN\\KvelaLocalUpdateSkip.txt")
        << std::string(name, name + wcslen(name));
  EXPECT_TRUE(Contains(IniTextOf(fresh), "\r\ncheck=" + Today() + "\r\n"));

  // The stand-in ERP records where it was started from and with what.
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring record = std::wstring(temp) + L"KvelaGen-demo.txt";
  (void)DeleteTree(record);
  RunningProcess start = StartProgram({exe, {}, fresh});
  ASSERT_TRUE(start.WaitForExit(30000));
  EXPECT_EQ(start.ExitCode(), 0u);
  const HWND erp = WaitForErpWindow();
  ASSERT_NE(erp, nullptr) << "the ERP did not start";
  PostMessageW(erp, WM_CLOSE, 0, 0);
  const std::string started = ReadFileBytes(record).value_or("");
  EXPECT_TRUE(Contains(started, "Parametry: /firma\r\n")) << started;
  EXPECT_TRUE(Contains(started, "\\BIN\r\n")) << started;
  EXPECT_FALSE(Contains(IniTextOf(fresh), "KvelaGen missing"));

  // The installation's desktop shortcuts live in the shared test prefix: leave it as it was.
  wchar_t desktop[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop) == S_OK)
    for (const wchar_t* name : {L"Kvela.lnk", L"Kvela ze site.lnk", L"Kvela.desktop", L"Kvela ze site.desktop"})
      (void)DeleteTree(std::wstring(desktop) + L"\\" + name);
}

TEST_F(ClientRunTest, NotConfiguredTellsTheUser) {
  (void)DeleteTree(Ini());
  RunningProcess process = StartProgram({exe_, {}, local_});
  ASSERT_TRUE(process.Started());
  HWND dialog = WaitForSetupDialog(process);
  ASSERT_NE(dialog, nullptr);
  PostMessageW(dialog, WM_CLOSE, 0, 0);
  HWND box = WaitForTopWindow({process.Id(), kDialogClass, std::wstring(L"Chyba")}, 20000);
  ASSERT_NE(box, nullptr) << "no message box";
  (void)WaitForMessageBoxTexts(box, 5000);
  EXPECT_EQ(WindowText(box), L"Chyba");
  EXPECT_EQ(MessageBoxText(box),
            L"Lokálního klienta Kvely nelze spustit, není nastavena konfigurace. Spusťte KvelaClient.exe /edit");
  const std::vector<ButtonInfo> buttons = FindButtons(box);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].Text, L"OK");
  EXPECT_TRUE(ClickButton(buttons[0].Handle));
  ASSERT_TRUE(process.WaitForExit(20000));
  EXPECT_EQ(process.ExitCode(), 2u);
  EXPECT_FALSE(ReadFileBytes(Ini()).has_value()) << "the decision never creates the configuration";
}

TEST_F(ClientRunTest, EditConfirmedOnAConfiguredClientInstallsAndEndsWithTwo) {
  // Up to date, with a file on the network that a synchronisation would bring.
  WriteIni("", Today(), skipText_);
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\nový.dat", "new"));
  RunningProcess process = StartProgram({exe_, {L"/edit"}, local_});
  HWND dialog = WaitForSetupDialog(process);
  ASSERT_NE(dialog, nullptr);
  SetWindowTextW(GetDlgItem(dialog, AppName), L"KvelaGen.exe /nova");
  ASSERT_TRUE(PressButton(dialog, BitBtn1));
  const bool ended = process.WaitForExit(30000);
  RemoveDesktopShortcuts();
  ASSERT_TRUE(ended) << "KvelaClient.exe did not end";
  EXPECT_EQ(process.ExitCode(), 2u);
  // Installed anew (the dates emptied), and nothing after it: no decision, no synchronisation.
  const std::string ini = IniText();
  EXPECT_TRUE(Contains(ini, "\r\napp=KvelaGen.exe /nova\r\n")) << ini;
  EXPECT_TRUE(Contains(ini, "\r\ncheck=\r\n")) << ini;
  EXPECT_EQ(Log(), std::vector<std::string>{});
  EXPECT_FALSE(ReadFileBytes(local_ + L"\\BIN\\nový.dat").has_value());
}

TEST_F(ClientRunTest, InstalledIntoAnotherFolderTheRunSynchronisesThereAndStartsNothing) {
  // Started from a download folder without a configuration; the dialog installs into the local folder.
  const std::wstring downloads = scratch_.MakeFolder(L"Stažené");
  const std::wstring exe = downloads + L"\\KvelaClient.exe";
  ASSERT_TRUE(CopyFileW(ClientExePath().c_str(), exe.c_str(), FALSE));
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\nový.dat", "new"));
  RunningProcess process = StartProgram({exe, {}, downloads});
  HWND dialog = WaitForSetupDialog(process);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(ConfirmSetup(dialog, local_, network_, L"KvelaGen.exe /firma"));
  const HWND told = WaitForTopWindow({process.Id(), kDialogClass, std::wstring(L"Nastaveno")}, 20000);
  ASSERT_NE(told, nullptr) << "the installation did not tell where the client is";
  const std::vector<ButtonInfo> buttons = FindButtons(told);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_TRUE(ClickButton(buttons[0].Handle));

  // The decision after the dialog reads the configuration the installation put into the local folder,
  // the run records its dates there, and the start is left to the installed client: a start of the
  // network's stand-in (no program) would show an error.
  const bool ended = process.WaitForExit(60000);
  RemoveDesktopShortcuts();
  if (!ended) {
    const HWND box = WaitForTopWindow({process.Id(), kDialogClass, std::wstring(L"Chyba")}, 1000);
    ADD_FAILURE() << "KvelaClient.exe did not end; " << (box ? "it shows: " + Utf8(MessageBoxText(box)) : "");
    return;
  }
  EXPECT_EQ(process.ExitCode(), 0u);
  EXPECT_EQ(ReadFileBytes(local_ + L"\\BIN\\nový.dat").value_or("<missing>"), "new");
  EXPECT_TRUE(Contains(IniTextOf(local_), "\r\ncheck=" + Today() + "\r\n")) << IniTextOf(local_);
  EXPECT_FALSE(ReadFileBytes(downloads + L"\\KvelaClient.ini").has_value()) << "the configuration moved";
}

TEST_F(ClientRunTest, UpToDateStartShowsNoWindowOfItsOwn) {
  ASSERT_TRUE(CopyFileW(WindowsPathFromHost(KVELA_KVELAGEN_EXE).c_str(), (local_ + L"\\BIN\\KvelaGen.exe").c_str(),
                        FALSE));
  WriteIni("", Today(), skipText_);
  RunningProcess process = StartProgram({exe_, {}, local_});
  ASSERT_TRUE(process.Started()) << process.StartError();
  // Every window of the client that becomes visible before it ends, by class and caption.
  std::vector<std::wstring> shown;
  (void)WaitUntil(
      [&] {
        if (process.WaitForExit(5)) return true;
        for (const HWND window : FindTopWindows({process.Id(), L"", std::nullopt}))
          shown.push_back(WindowClass(window) + L" " + WindowText(window));
        return false;
      },
      std::chrono::seconds(30), std::chrono::milliseconds(0));
  const bool ended = process.WaitForExit(0);
  const HWND erp = WaitForErpWindow();
  if (erp != nullptr) PostMessageW(erp, WM_CLOSE, 0, 0);
  EXPECT_TRUE(shown.empty()) << "shown: " << Utf8(shown.front());
  ASSERT_TRUE(ended) << "KvelaClient.exe did not end";
  EXPECT_NE(erp, nullptr) << "the ERP did not start";
  EXPECT_EQ(process.ExitCode(), 0u);
  EXPECT_EQ(Log(), std::vector<std::string>{});
}

// BIN on a small disk: the copy that no longer fits fails with a full disk, the handing out stops,
// every old file stays whole (each copy is staged and renamed in) and the run ends with 1.
TEST_F(ClientRunTest, FullDiskKeepsEveryOldFileWhole) {
  const std::wstring bin = local_ + L"\\BIN";
  const std::string unixBin = host_file_tools::UnixPath(bin);
  ASSERT_FALSE(unixBin.empty()) << "not under Wine";
  const auto diskSize = [&] {
    ULARGE_INTEGER total{};
    return GetDiskFreeSpaceExW(bin.c_str(), nullptr, &total, nullptr) ? total.QuadPart : 0;
  };
  // Taken down before the scratch folder goes; Wine does not wait for host programs.
  struct Unmount {
    std::string path;
    std::function<uint64_t()> size;
    ~Unmount() {
      if (size() != 512u << 10) return;
      (void)host_file_tools::StartHostProgram("/bin/umount", L" -l" + host_file_tools::Quoted(path));
      (void)host_file_tools::AwaitHost([this] { return size() != 512u << 10; });
    }
  } unmount{unixBin, diskSize};
  ASSERT_TRUE(host_file_tools::StartHostProgram("/bin/mount", L" -t tmpfs -o size=512k kvela-full" +
                                                                   host_file_tools::Quoted(unixBin)));
  ASSERT_TRUE(host_file_tools::AwaitHost([&] { return diskSize() == 512u << 10; })) << "no small disk: " << diskSize();

  // The old mirror: whole files, outdated. The network: the same names changed, and a file larger
  // than the disk.
  const std::map<std::wstring, std::string> old = {
      {L"KvelaGen.exe", "MZ old"}, {L"a.dll", std::string(100 << 10, 'a')}, {L"b.dll", std::string(150 << 10, 'b')}};
  for (const auto& [name, bytes] : old) ASSERT_TRUE(WriteFileBytes(bin + L"\\" + name, bytes));
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\KvelaGen.exe", "MZ new"));
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\a.dll", std::string(120 << 10, 'A')));
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\b.dll", std::string(140 << 10, 'B')));
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\big.bin", std::string(600 << 10, 'x')));
  WriteIni("", "2020-01-01", skipText_);

  EXPECT_EQ(Run({L"/useerrorlevel"}), 1);
  for (const auto& [name, bytes] : old) {
    const std::string now = ReadFileBytes(bin + L"\\" + name).value_or("<missing>");
    const std::string fresh = ReadFileBytes(network_ + L"\\" + name).value_or("");
    EXPECT_TRUE(now == bytes || now == fresh) << Utf8(name) << " holds " << now.size() << " bytes";
  }
  EXPECT_FALSE(ReadFileBytes(bin + L"\\big.bin").has_value());
  EXPECT_TRUE(Contains(IniText(), "\r\ncheck=2020-01-01\r\n")) << IniText();
  EXPECT_TRUE(Contains(IniText(), "\r\nunfinished=")) << IniText();
  for (const std::wstring& name : FolderEntryNames(bin)) EXPECT_FALSE(name.starts_with(L"~kvela-copy-")) << Utf8(name);
}

}  // namespace

namespace {

// Gives the file other bytes of the same size and keeps its last-write time, as a power cut can
// leave a file whose data never reached the disk while its size and time did.
bool TearFile(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA facts{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &facts)) return false;
  const std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes || bytes->empty()) return false;
  std::string torn(bytes->size(), '\0');
  for (std::size_t i = 0; i < torn.size(); ++i) torn[i] = static_cast<char>(~(*bytes)[i]);
  if (!WriteFileBytes(path, torn)) return false;
  TKernelHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  return file.valid() && SetFileTime(file.get(), nullptr, nullptr, &facts.ftLastWriteTime) != FALSE;
}

}  // namespace

// A run cut short (here killed) and then a power cut: the files it wrote come back with the
// network files' sizes and times but other bytes. The next start copies each of them again and
// ends with a true mirror, byte for byte.
TEST_F(ClientRunTest, FilesOfARunCutShortAreCopiedAgainAfterAPowerCut) {
  const std::wstring bin = local_ + L"\\BIN";
  scratch_.MakeFolder(L"síť\\Kvela\\Data");
  for (int i = 0; i < 400; ++i)
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\Data\\f" + std::to_wstring(i) + L".dat",
                               std::string(32 << 10, static_cast<char>('a' + i % 26))));
  WriteIni("", "2020-01-01", skipText_);

  RunningProcess first = StartProgram({exe_, {L"/useerrorlevel"}, local_});
  ASSERT_TRUE(first.Started()) << first.StartError();
  // Killed once its copy has begun, like a power loss for that process.
  const bool copying = WaitUntil([&] { return FolderEntryNames(bin + L"\\Data").size() >= 20; }, std::chrono::seconds(30));
  first.Terminate();
  ASSERT_TRUE(copying) << "the run never copied";
  ASSERT_TRUE(first.WaitForExit(10000));
  ASSERT_TRUE(Contains(IniText(), "\r\nunfinished=")) << "the run ended before it was killed";

  // Every file that already looks whole gets other bytes under the same size and time.
  int torn = 0;
  for (const std::wstring& name : FolderEntryNames(bin + L"\\Data")) {
    const std::wstring local = bin + L"\\Data\\" + name;
    const auto network = ReadFileBytes(network_ + L"\\Data\\" + name);
    if (network && ReadFileBytes(local) == network) {
      ASSERT_TRUE(TearFile(local)) << Utf8(name);
      ++torn;
    }
  }
  ASSERT_GT(torn, 0);

  EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  for (int i = 0; i < 400; ++i) {
    const std::wstring name = L"\\Data\\f" + std::to_wstring(i) + L".dat";
    EXPECT_TRUE(ReadFileBytes(bin + name) == ReadFileBytes(network_ + name)) << Utf8(name);
  }
  EXPECT_FALSE(Contains(IniText(), "unfinished")) << IniText();
  EXPECT_FALSE(ReadFileBytes(local_ + L"\\KvelaClient.plan").has_value());
}

// A link on the share that leads back up the tree is not entered: BIN gets no nested copies, the
// start goes to the network and the log names the link. A local folder or BIN that is itself a link
// is refused before any change: the files beside the mirror's, where the link leads, stay.
TEST_F(ClientRunTest, LinksOnTheShareAndALinkedMirrorChangeNothingThroughThem) {
  const std::wstring bin = local_ + L"\\BIN";
  scratch_.MakeFolder(L"síť\\Kvela\\Data");
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\Data\\d.txt", "data"));
  WriteIni("", "2020-01-01", skipText_);
  {
    SCOPED_TRACE("a link on the share up the tree");
    host_file_tools::TFolderLink up(network_ + L"\\Data\\up", network_);
    ASSERT_TRUE(up.IsMade());
    EXPECT_EQ(Run({L"/useerrorlevel"}), 1);
    EXPECT_FALSE(ReadFileBytes(bin + L"\\Data\\up\\KvelaGen.exe").has_value());
    EXPECT_EQ(ReadFileBytes(bin + L"\\Data\\d.txt"), std::optional<std::string>("data"));
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
      return line == "Link on the share not followed: \"" + Ansi(network_) + "\\Data\\up\"";
    })) << testing::PrintToString(log);
    EXPECT_TRUE(Contains(IniText(), "\r\ncheck=2020-01-01\r\n"));
  }
  {
    SCOPED_TRACE("BIN a link to a folder elsewhere");
    const std::wstring elsewhere = scratch_.MakeFolder(L"jinde");
    ASSERT_TRUE(WriteFileBytes(elsewhere + L"\\precious.txt", "mine"));
    ASSERT_TRUE(DeleteTree(bin));
    host_file_tools::TFolderLink linkedBin(bin, elsewhere);
    ASSERT_TRUE(linkedBin.IsMade());
    EXPECT_EQ(Run({L"/useerrorlevel"}), 1);
    EXPECT_EQ(ReadFileBytes(elsewhere + L"\\precious.txt"), std::optional<std::string>("mine"));
    EXPECT_EQ(FolderEntryNames(elsewhere), std::vector<std::wstring>{L"precious.txt"});
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
      return line == "Update refused, local folder is a link: \"" + Ansi(bin) + "\"";
    })) << testing::PrintToString(log);
  }
}

// How long the test shows that starts waiting for their turn change nothing.
constexpr std::chrono::milliseconds kTurnWaitQuietPeriod{1500};

// The stand-in ERP's record of its starts: "Program: <its folder>" for each start.
std::wstring ErpStartsRecord() {
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  return std::wstring(temp) + L"KvelaGen-demo.txt";
}

std::ptrdiff_t CountOf(const std::string& text, const std::string& part) {
  std::ptrdiff_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Waits until every start has ended; a start that shows a message box or a dialog instead fails
// the test at once, since nobody would be there to answer it.
void ExpectEndWithoutMessageBox(const std::vector<RunningProcess>& starts) {
  for (const RunningProcess& start : starts) ASSERT_TRUE(start.Started()) << start.StartError();
  std::wstring shown;
  const bool ended = WaitUntil(
      [&] {
        for (const RunningProcess& start : starts) {
          const std::vector<HWND> boxes = FindTopWindows({start.Id(), kDialogClass, std::nullopt});
          if (!boxes.empty()) {
            shown = WindowText(boxes.front()) + L": " + MessageBoxText(boxes.front());
            return true;
          }
        }
        return std::all_of(starts.begin(), starts.end(), [](const RunningProcess& s) { return s.WaitForExit(0); });
      },
      std::chrono::seconds(120), std::chrono::milliseconds(50));
  ASSERT_TRUE(shown.empty()) << "a start showed " << Utf8(shown);
  ASSERT_TRUE(ended) << "the starts did not end";
  for (const RunningProcess& start : starts) EXPECT_EQ(start.ExitCode(), std::optional<DWORD>(0));
}

// Several plain starts on one installation at once, all with an update to do: one updates, the
// others wait for it, decide again and start the main program locally. Nobody spoils another's
// copies, and each start starts the main program once.
TEST_F(ClientRunTest, StartsOnOneInstallationTakeTurns) {
  scratch_.MakeFolder(L"síť\\Kvela\\Data");
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\Data\\f" + std::to_wstring(i) + L".dat",
                               std::string(16 << 10, static_cast<char>('a' + i % 26))));
  // The stand-in ERP, so that the starts of the main program can be counted.
  ASSERT_TRUE(CopyFileW(WindowsPathFromHost(KVELA_KVELAGEN_EXE).c_str(), (network_ + L"\\KvelaGen.exe").c_str(), FALSE));
  const std::wstring record = ErpStartsRecord();
  const std::string localStart = "Program: " + Utf8(local_ + L"\\BIN") + "\r\n";
  const auto expectTurnsTaken = [&](std::ptrdiff_t decisions, std::ptrdiff_t starts) {
    const std::vector<std::string> log = Log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("Daily Update: "); }),
              decisions)
        << testing::PrintToString(log);
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("Copy failed"); }))
        << testing::PrintToString(log);
    ExpectTrueMirror();
    EXPECT_TRUE(Contains(IniText(), "\r\ncheck=" + Today() + "\r\n")) << IniText();
    EXPECT_FALSE(Contains(IniText(), "unfinished")) << IniText();
    for (const std::wstring& name : FolderEntryNames(local_ + L"\\BIN\\Data"))
      EXPECT_FALSE(name.starts_with(L"~kvela-copy-")) << Utf8(name);
    // Each start started the main program from BIN, once; the windows it opened are closed again.
    std::string started;
    EXPECT_TRUE(WaitUntil([&] { return CountOf(started = ReadFileBytes(record).value_or(""), "Program: ") >= starts; },
                          std::chrono::seconds(30), std::chrono::milliseconds(50)))
        << started;
    EXPECT_EQ(CountOf(started, "Program: "), starts) << started;
    EXPECT_EQ(CountOf(started, localStart), starts) << started;
    for (std::ptrdiff_t i = 0; i < starts; ++i) {
      const HWND erp = WaitForErpWindow();
      ASSERT_NE(erp, nullptr);
      PostMessageW(erp, WM_CLOSE, 0, 0);
      EXPECT_TRUE(WaitForWindowGone(erp, 10000));
    }
  };
  {
    SCOPED_TRACE("three starts at once");
    (void)DeleteTree(record);
    WriteIni("", "2020-01-01", skipText_);
    std::vector<RunningProcess> starts;
    for (int i = 0; i < 3; ++i) starts.push_back(StartProgram({exe_, {}, local_}));
    ExpectEndWithoutMessageBox(starts);
    expectTurnsTaken(3, 3);
  }
  {
    SCOPED_TRACE("starts while another start holds the turn");
    ASSERT_TRUE(DeleteTree(local_ + L"\\BIN\\Data"));
    ASSERT_TRUE(WriteFileBytes(local_ + L"\\KvelaClient.log", ""));
    (void)DeleteTree(record);
    WriteIni("", "2020-01-01", skipText_);
    // The test plays a start that is updating: it holds the lock as such a start does.
    TKernelHandle other(CreateFileW((local_ + L"\\KvelaClient.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(other.valid());
    std::vector<RunningProcess> starts;
    for (int i = 0; i < 2; ++i) starts.push_back(StartProgram({exe_, {}, local_}));
    for (const RunningProcess& start : starts) ASSERT_TRUE(start.Started()) << start.StartError();
    // Both have decided, and they wait: nothing of the mirror changes while the other start holds it.
    ASSERT_TRUE(WaitUntil([&] { return Log().size() >= 2; }, std::chrono::seconds(30))) << testing::PrintToString(Log());
    QuietPeriod(kTurnWaitQuietPeriod);
    for (const RunningProcess& start : starts) EXPECT_FALSE(start.WaitForExit(0));
    EXPECT_TRUE(FolderEntryNames(local_ + L"\\BIN\\Data").empty());
    EXPECT_FALSE(ReadFileBytes(record).has_value()) << "the main program started while the mirror was not ready";
    other.reset();
    ExpectEndWithoutMessageBox(starts);
    // Each start's decision, and the one of the start whose turn came first, made anew after its wait;
    // the main program started by each of the two.
    expectTurnsTaken(3, 2);
  }
}
