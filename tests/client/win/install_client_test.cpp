// The client installation on a scratch workstation. The update decision's call is made by the real
// KvelaClient.exe, started where the case wants it, with a configuration whose local BIN folder is
// missing. The setup dialog's call is made by this test program, copied to where the case wants the
// "running program" and started again to run only InstallClientChild. Checked by what it leaves:
// files, the configuration's text, the message box read from the screen.
#include "client/install/win/install_client.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/win/handles.h"
#include "client/core/client_state.h"
#include "support/wait.h"
#include "support/win/host_alias.h"
#include "support/win/message_box_icon.h"
#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/scratch_folder.h"
#include "support/win/self_child.h"
#include "support/win/ui_driver.h"
#include "text/text.h"
#include "text/win/ansi.h"
#include "winenv/win/shell_links.h"

namespace {

constexpr wchar_t kRequestVariable[] = L"KVELA_TEST_INSTALL_REQUEST";
constexpr wchar_t kChildTest[] = L"InstallClientChild.DISABLED_Install";

std::string Oem(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                      nullptr);
  return result;
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
    parts.push_back(text.substr(start, end - start));
  parts.push_back(text.substr(start));
  return parts;
}

// The current user's registry as this process alone sees it while the object lives: an empty key
// of its own stands in for HKEY_CURRENT_USER, holding only the desktop folder, if one is given.
class PrivateUserKey {
public:
  explicit PrivateUserKey(const std::optional<std::wstring>& desktop)
      : name_(L"Software\\KvelaTest\\user-" + std::to_wstring(GetCurrentProcessId())) {
    // The value's place under the real key, taken before the key is replaced.
    const std::wstring shellFolders = AnsiToWide(WindowsCurrentVersionKey()) + L"\\Explorer\\Shell Folders";
    (void)RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
    if (RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key_.put(), nullptr) !=
        ERROR_SUCCESS)
      return;
    if (desktop) {
      TRegistryKey folders;
      if (RegCreateKeyExW(key_.get(), shellFolders.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, folders.put(), nullptr) !=
          ERROR_SUCCESS)
        return;
      const LONG set = RegSetValueExW(folders.get(), L"Desktop", 0, REG_SZ, reinterpret_cast<const BYTE*>(desktop->c_str()),
                                      static_cast<DWORD>((desktop->size() + 1) * sizeof(wchar_t)));
      folders.reset();
      if (set != ERROR_SUCCESS) return;
    }
    overridden_ = RegOverridePredefKey(HKEY_CURRENT_USER, key_.get()) == ERROR_SUCCESS;
  }
  ~PrivateUserKey() {
    if (overridden_) RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    key_.reset();
    (void)RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
  }
  PrivateUserKey(const PrivateUserKey&) = delete;
  PrivateUserKey& operator=(const PrivateUserKey&) = delete;

  [[nodiscard]] bool Active() const noexcept { return overridden_; }

private:
  std::wstring name_;
  TRegistryKey key_;
  bool overridden_ = false;
};

// Not a test of its own: InstallClientTest starts a copy of this program to run only this. The
// request file holds, one a line in UTF-8, the local folder, the network folder, the command, the
// dialog flag ("1"/"0"), the report file and the desktop folder the registry names ("-": the real
// one, "unknown": none); the report gets InstalledElsewhere and ClientIniPath.
TEST(InstallClientChild, DISABLED_Install) {
  wchar_t request[MAX_PATH * 2] = {};
  ASSERT_NE(GetEnvironmentVariableW(kRequestVariable, request, MAX_PATH * 2), 0u) << "started by InstallClientTest";
  const std::vector<std::string> fields = SplitAt(ReadFileBytes(request).value_or(""), '\n');
  ASSERT_GE(fields.size(), 6u);
  const auto ansi = [](const std::string& utf8) { return WideToAnsi(Utf8ToWide(utf8)); };
  std::optional<PrivateUserKey> user;
  if (fields[5] != "-") {
    user.emplace(fields[5] == "unknown" ? std::nullopt : std::optional<std::wstring>(Utf8ToWide(fields[5])));
    ASSERT_TRUE(user->Active()) << "cannot stand in for the user's registry";
    ASSERT_EQ(GetDesktopFolder(), fields[5] == "unknown" ? std::string() : ansi(fields[5]));
  }
  TClientState state;
  InstallClient(state, ansi(fields[0]), ansi(fields[1]), ansi(fields[2]), fields[3] == "1");
  ASSERT_TRUE(WriteFileBytes(Utf8ToWide(fields[4]), std::string("elsewhere=") + (state.InstalledElsewhere ? "1" : "0") +
                                                        "\nini=" + WideToUtf8(AnsiToWide(state.ClientIniPath)) + "\n"));
}

// Data after the end of a program file is not loaded: the program runs as before, as another build.
bool AppendBytes(const std::wstring& path, const std::string& bytes) {
  const TKernelHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// Which file a name stands for: a file written over in place keeps it, one renamed over it brings
// its own.
std::optional<std::tuple<DWORD, DWORD, DWORD>> FileIdentity(const std::wstring& path) {
  const TKernelHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       0, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return std::make_tuple(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
}

// Answers with OK each message box of the process not answered yet, and remembers what it showed.
void AnswerBoxes(const RunningProcess& process, std::set<HWND>& answered, std::vector<ShownBox>& seen) {
  for (HWND box : FindTopWindows({process.Id(), kDialogClass, std::nullopt})) {
    if (answered.count(box) != 0 || WindowText(box) == L"KvelaClient v1.0") continue;  // the progress window
    seen.push_back(ReadShownBox(box));
    answered.insert(box);
    (void)PressButton(box, IDOK);
  }
}

// Waits for the process to end, answering each message box it shows with OK, as a user would.
std::vector<ShownBox> WatchUntilExit(const RunningProcess& process) {
  std::vector<ShownBox> seen;
  std::set<HWND> answered;
  const bool ended = WaitUntil(
      [&] {
        if (process.WaitForExit(50)) return true;
        AnswerBoxes(process, answered, seen);
        return false;
      },
      std::chrono::seconds(60), std::chrono::milliseconds(0));
  if (!ended) ADD_FAILURE() << "the program did not end";
  return seen;
}

class InstallClientTest : public testing::Test {
protected:
  void SetUp() override {
    target_ = scratch_.MakeFolder(L"Účetní klient");
    network_ = scratch_.MakeFolder(L"síť");
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\KvelaGen.exe", "MZ"));
    desktop_ = AnsiToWide(GetDesktopFolder());
    ASSERT_FALSE(desktop_.empty());
  }
  // The desktop shortcuts have fixed names; Wine adds a .desktop entry beside each.
  void TearDown() override {
    for (const wchar_t* name : {L"\\Kvela.lnk", L"\\Kvela ze site.lnk", L"\\Kvela.desktop", L"\\Kvela ze site.desktop"})
      DeleteFileW((desktop_ + name).c_str());
  }

  // A configuration updated and synchronised before, with a section of the user's own.
  std::string Configuration(const std::string& local) const {
    return "[dirs]\r\nlocal=" + local + "\r\nnetwork=" + WideToAnsi(network_) +
           "\r\napp=KvelaGen.exe /firma\r\n\r\n[dates]\r\nkvelaupdate=15.12.2026\r\ncheck=2020-01-01\r\n\r\n"
           "[user]\r\nname=Jan\r\n";
  }

  // Puts KvelaClient.exe at `exe` with its configuration and runs it as a batch file does.
  std::vector<ShownBox> RunClient(const std::wstring& exe, const std::string& local) {
    EXPECT_TRUE(CopyFileW(ClientExePath().c_str(), exe.c_str(), FALSE));
    EXPECT_TRUE(WriteFileBytes(IniBeside(exe), Configuration(local)));
    RunningProcess process = StartProgram({exe, {L"/useerrorlevel"}, scratch_.Path()});
    EXPECT_TRUE(process.Started()) << process.StartError();
    std::vector<ShownBox> seen = WatchUntilExit(process);
    // The decision was "update" (the main program is missing); what runs after it ends with 0 or 1.
    EXPECT_LE(process.ExitCode().value_or(99), 1u);
    (void)WaitUntilReleased(exe);
    return seen;
  }

  struct ChildRun {
    std::vector<ShownBox> boxes;
    std::string report;
  };

  // Puts this program at `exe`, with `tail` appended to make it a build of its own, and lets it
  // install with the given values; `desktop` is the desktop folder it finds in the registry ("-":
  // the real one, "unknown": none).
  ChildRun RunInstall(const std::wstring& exe, const std::wstring& local, bool fromDialog,
                      const std::string& tail = {}, const std::wstring& desktop = L"-") {
    ChildRun run;
    EXPECT_TRUE(CopyFileW(SelfPath().c_str(), exe.c_str(), FALSE));
    if (!tail.empty()) {
      EXPECT_TRUE(AppendBytes(exe, tail));
    }
    const std::wstring request = scratch_.Join(L"request.txt"), report = scratch_.Join(L"report.txt");
    (void)DeleteTree(report);
    EXPECT_TRUE(WriteFileBytes(request, WideToUtf8(local) + "\n" + WideToUtf8(network_) + "\nKvelaGen.exe /firma\n" +
                                            (fromDialog ? "1" : "0") + "\n" + WideToUtf8(report) + "\n" +
                                            WideToUtf8(desktop) + "\n"));
    RunningProcess process = StartSelfChild({.Test = kChildTest,
                                             .Environment = {{kRequestVariable, request}},
                                             .WorkingFolder = scratch_.Path(),
                                             .Program = exe});
    EXPECT_TRUE(process.Started()) << process.StartError();
    run.boxes = WatchUntilExit(process);
    EXPECT_EQ(process.ExitCode().value_or(99), 0u);
    (void)WaitUntilReleased(exe);
    run.report = ReadFileBytes(report).value_or("<no report>");
    return run;
  }

  static std::wstring IniBeside(const std::wstring& exe) { return exe.substr(0, exe.size() - 3) + L"ini"; }
  static bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
  static std::string Text(const std::wstring& path) { return ReadFileBytes(path).value_or("<missing>"); }
  static bool SameBytes(const std::wstring& a, const std::wstring& b) {
    const auto bytes = ReadFileBytes(a);
    return bytes && bytes == ReadFileBytes(b);
  }

  // The batch file and the four shortcuts are there.
  void ExpectBatchAndShortcuts() const {
    for (const wchar_t* name : {L"\\KvelaClient.cmd", L"\\KvelaClient.lnk", L"\\KvelaLan.lnk"})
      EXPECT_TRUE(Exists(target_ + name)) << WideToUtf8(name);
    for (const wchar_t* name : {L"\\Kvela.lnk", L"\\Kvela ze site.lnk"})
      EXPECT_TRUE(Exists(desktop_ + name)) << WideToUtf8(name);
  }

  ScratchFolder scratch_{L"kvela-install"};
  std::wstring target_, network_, desktop_;
};

// The program files and configurations in the folder: what was copied and what was deleted.
std::vector<std::wstring> ProgramFiles(const std::wstring& folder) {
  std::vector<std::wstring> names;
  for (const std::wstring& name : FolderEntryNames(folder))
    if (name.ends_with(L".exe") || name.ends_with(L".ini")) names.push_back(name);
  return names;
}

TEST_F(InstallClientTest, ProgramInItsFolderUnderItsNameIsUpdatedInPlace) {
  // The local folder written in small letters with a backslash is still the program's folder.
  const std::string local = LowerCaseCz(WideToAnsi(target_)) + "\\";
  EXPECT_TRUE(RunClient(target_ + L"\\KvelaClient.exe", local).empty());
  EXPECT_EQ(ProgramFiles(target_), (std::vector<std::wstring>{L"KvelaClient.exe", L"KvelaClient.ini"}));
  const std::string ini = Text(target_ + L"\\KvelaClient.ini");
  EXPECT_NE(ini.find("local=" + local + "\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[user]\r\nname=Jan\r\n"), std::string::npos) << ini;
  ExpectBatchAndShortcuts();
  // The batch file is in the console's code page and changes into the folder as written.
  const std::string batch = Text(target_ + L"\\KvelaClient.cmd");
  const std::string folder = Oem(AnsiToWide(LowerCaseCz(WideToAnsi(target_))));
  EXPECT_NE(batch.find("\r\n:START\r\nif not exist \"" + folder + "\\KvelaClient.exe\" goto CHYBI\r\n" +
                       folder.substr(0, 2) + "\r\nCD " + folder.substr(2) +
                       "\r\nstart /WAIT KvelaClient.exe /useerrorlevel\r\n"),
            std::string::npos)
      << batch;
}

TEST_F(InstallClientTest, SetupProgramIsCopiedUnderTheStandardName) {
  const std::wstring setup = target_ + L"\\setup.exe";
  EXPECT_TRUE(RunClient(setup, WideToAnsi(target_)).empty());
  EXPECT_EQ(ProgramFiles(target_),
            (std::vector<std::wstring>{L"KvelaClient.exe", L"KvelaClient.ini", L"setup.exe", L"setup.ini"}));
  EXPECT_TRUE(SameBytes(target_ + L"\\KvelaClient.exe", setup));
  // The copy is the configuration as the installation wrote it, and the rest of the run (the
  // synchronisation's dates) went into it; the configuration of setup.exe stays as installed.
  const std::string ini = Text(target_ + L"\\KvelaClient.ini");
  const std::string setupIni = Text(target_ + L"\\setup.ini");
  EXPECT_NE(ini.find("local=" + WideToAnsi(target_) + "\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\r\ncheck=2"), std::string::npos) << ini;
  EXPECT_NE(setupIni.find("local=" + WideToAnsi(target_) + "\r\n"), std::string::npos) << setupIni;
  EXPECT_NE(setupIni.find("\r\ncheck=\r\n"), std::string::npos) << setupIni;
  ExpectBatchAndShortcuts();
}

TEST_F(InstallClientTest, ProgramElsewhereInstallsWithoutAMessage) {
  const std::wstring elsewhere = scratch_.MakeFolder(L"Stažené");
  EXPECT_TRUE(RunClient(elsewhere + L"\\KvelaClient.exe", WideToAnsi(target_)).empty());
  EXPECT_EQ(ProgramFiles(target_), (std::vector<std::wstring>{L"KvelaClient.exe", L"KvelaClient.ini"}));
  EXPECT_TRUE(SameBytes(target_ + L"\\KvelaClient.exe", elsewhere + L"\\KvelaClient.exe"));
  // Its copy in the local folder is now the configuration; the one beside the program is gone.
  EXPECT_EQ(ProgramFiles(elsewhere), std::vector<std::wstring>{L"KvelaClient.exe"});
  const std::string ini = Text(target_ + L"\\KvelaClient.ini");
  EXPECT_NE(ini.find("[user]\r\nname=Jan\r\n"), std::string::npos) << ini;
  ExpectBatchAndShortcuts();
}

TEST_F(InstallClientTest, ConfigurationStaysWhenItCannotReachTheLocalFolder) {
  // The configured local folder does not exist: nothing can be copied there, so the configuration
  // beside the program is the only one and must not be deleted.
  const std::wstring elsewhere = scratch_.MakeFolder(L"Stažené");
  const std::wstring missing = scratch_.Join(L"chybí");
  EXPECT_TRUE(RunClient(elsewhere + L"\\KvelaClient.exe", WideToAnsi(missing)).empty());
  const std::string ini = Text(elsewhere + L"\\KvelaClient.ini");
  EXPECT_NE(ini.find("local=" + WideToAnsi(missing) + "\r\n"), std::string::npos) << ini;
}

TEST_F(InstallClientTest, FromTheDialogInAnotherFolder) {
  struct Case {
    const char* name;
    bool fromDialog;
  };
  for (const Case& c : {Case{"setup dialog", true}, Case{"update decision", false}}) {
    SCOPED_TRACE(c.name);
    const std::wstring elsewhere = scratch_.MakeFolder(AnsiToWide(c.name));
    const std::wstring exe = elsewhere + L"\\Instalace Kvely.exe";
    ASSERT_TRUE(WriteFileBytes(IniBeside(exe), Configuration("C:\\Stara")));
    (void)DeleteTree(target_ + L"\\KvelaClient.ini");
    // Each pass installs a build of its own, so that the second must replace the first one's copy.
    const ChildRun run = RunInstall(exe, target_, c.fromDialog, std::string("build: ") + c.name);

    EXPECT_EQ(run.report, std::string("elsewhere=") + (c.fromDialog ? "1" : "0") + "\nini=" +
                              WideToUtf8(target_) + "\\KvelaClient.ini\n");
    if (c.fromDialog) {
      ASSERT_EQ(run.boxes.size(), 1u);
      const ShownBox& box = run.boxes.front();
      EXPECT_EQ(box.caption, L"Nastaveno");
      EXPECT_EQ(box.text, L"Klient byl nastaven do složky\r\n" + target_ +
                              L", \r\nkam byl okopírován i právě spuštěný soubor.\r\n\r\nTeď proběhne "
                              L"kontrola/kopie souborů ze sítě a jak skončí, můžete právě spuštěný program "
                              L"smazat a dál používat ten v cílové složce.");
      EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
      EXPECT_EQ(box.icon, StandardIcon::Information) << StandardIconName(box.icon);
    } else {
      EXPECT_TRUE(run.boxes.empty());
    }
    EXPECT_TRUE(SameBytes(target_ + L"\\KvelaClient.exe", exe));
    EXPECT_FALSE(Exists(IniBeside(exe)));
    // The three values replace the old ones, the dates are emptied, the user's section stays.
    EXPECT_EQ(Text(target_ + L"\\KvelaClient.ini"),
              "\r\n[dirs]\r\nlocal=" + WideToAnsi(target_) + "\r\nnetwork=" + WideToAnsi(network_) +
                  "\r\napp=KvelaGen.exe /firma\r\n\r\n[dates]\r\nkvelaupdate=\r\ncheck=\r\n\r\n[user]\r\nname=Jan\r\n");
    ExpectBatchAndShortcuts();
  }
}

TEST_F(InstallClientTest, FromTheDialogInItsOwnFolderSaysNothing) {
  struct Case {
    const wchar_t* name;
    std::string clientIniPath;  // set only when the program was copied under the standard name
  };
  // The folder given in capitals with slashes is the program's own.
  std::wstring local = AnsiToWide(UpperCaseCz(WideToAnsi(target_)));
  local[local.rfind(L'\\')] = L'/';
  const std::string copied = WideToUtf8(local) + "\\KvelaClient.ini";
  for (const Case& c : {Case{L"KvelaClient.exe", ""}, Case{L"setup.exe", copied}}) {
    SCOPED_TRACE(WideToUtf8(c.name));
    const std::wstring exe = target_ + L"\\" + c.name;
    ASSERT_TRUE(WriteFileBytes(IniBeside(exe), Configuration("C:\\Stara")));
    const ChildRun run = RunInstall(exe, local + L"/", true);
    EXPECT_TRUE(run.boxes.empty());
    EXPECT_EQ(run.report, "elsewhere=0\nini=" + c.clientIniPath + "\n");
    EXPECT_TRUE(Exists(IniBeside(exe)));
  }
}

TEST_F(InstallClientTest, BatchFileInUseStillGetsShortcutsAndMessage) {
  const std::wstring batch = target_ + L"\\KvelaClient.cmd";
  ASSERT_TRUE(WriteFileBytes(batch, "@echo old\r\n"));
  const std::wstring elsewhere = scratch_.MakeFolder(L"Stažené");
  const std::wstring exe = elsewhere + L"\\KvelaClient.exe";
  ASSERT_TRUE(WriteFileBytes(IniBeside(exe), Configuration("C:\\Stara")));
  ChildRun run;
  {
    const TKernelHandle held = OpenWithoutSharing(batch);
    ASSERT_TRUE(held);
    run = RunInstall(exe, target_, true);
  }
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes.front().caption, L"Nastaveno");
  EXPECT_EQ(Text(batch), "@echo old\r\n");
  ExpectBatchAndShortcuts();
  // Nothing of the failed save is left behind.
  EXPECT_EQ(FolderEntryNames(target_),
            (std::vector<std::wstring>{L"KvelaClient.cmd", L"KvelaClient.exe", L"KvelaClient.ini", L"KvelaClient.lnk",
                                       L"KvelaLan.lnk"}));
}

TEST_F(InstallClientTest, NoBatchFileForAValueItCannotHoldSafely) {
  struct Case {
    const wchar_t* name;
    std::wstring local;
    std::wstring network;
    bool fromDialog;
    const char* logName;  // the value as the log names it
    std::wstring box;     // what the dialog's user is told
  };
  const Case cases[] = {
      // A double quote can name no folder; it would end the path and let the rest run as a command.
      {L"quote in the network folder", target_, L"\\\\srv\\kvela\" & calc.exe & \"", false, "network folder", L""},
      // The batch file is read in the console's code page, which has no euro sign.
      {L"letter outside the console code page", scratch_.MakeFolder(L"Kvela €"), network_, true, "local folder",
       L"Dávkový soubor KvelaClient.cmd nelze vytvořit:\r\nLokální složka Kvely obsahuje znak, který v dávkovém "
       L"souboru nelze zapsat.\r\nKvelu spouštějte zástupcem „Kvela“ na ploše."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.name));
    // The batch file of an earlier installation goes: it would start what is no longer configured.
    ASSERT_TRUE(WriteFileBytes(c.local + L"\\KvelaClient.cmd", "@echo old\r\n"));
    const std::wstring saved = network_;
    network_ = c.network;
    const ChildRun run =
        RunInstall(scratch_.MakeFolder(L"Stažené") + L"\\KvelaClient.exe", c.local, c.fromDialog);
    network_ = saved;
    EXPECT_FALSE(Exists(c.local + L"\\KvelaClient.cmd"));
    EXPECT_TRUE(Exists(c.local + L"\\KvelaClient.ini"));
    EXPECT_TRUE(Exists(c.local + L"\\KvelaClient.lnk"));
    // The installed client's log says why its batch file is missing.
    const std::string log = Text(c.local + L"\\KvelaClient.log");
    const std::string why = std::string(" | KvelaClient.cmd not written: the ") + c.logName +
                            " holds a character that a batch file cannot carry: \"" +
                            WideToAnsi(c.logName == std::string("local folder") ? c.local : c.network) + "\"\r\n";
    EXPECT_NE(log.find(why), std::string::npos) << log;
    if (!c.fromDialog) {
      EXPECT_TRUE(run.boxes.empty());
      continue;
    }
    // The user of the dialog reads it, before the installation's own message.
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[0].caption, L"Chyba");
    EXPECT_EQ(run.boxes[0].text, c.box);
    EXPECT_EQ(run.boxes[0].icon, StandardIcon::Error) << StandardIconName(run.boxes[0].icon);
    EXPECT_EQ(run.boxes[1].caption, L"Nastaveno");
  }
}

TEST_F(InstallClientTest, ReinstallationReplacesAnOlderProgramAndConfiguration) {
  const std::string olderIni = "[dirs]\r\nlocal=C:\\Stara\r\nnetwork=\\\\stary\\kvela\r\napp=Stary.exe\r\n\r\n"
                               "[dates]\r\ncheck=2020-01-01\r\n\r\n[stare]\r\njen=tady\r\n";
  ASSERT_TRUE(WriteFileBytes(target_ + L"\\KvelaClient.exe", "MZ older client"));
  ASSERT_TRUE(WriteFileBytes(target_ + L"\\KvelaClient.ini", olderIni));
  const auto olderFile = FileIdentity(target_ + L"\\KvelaClient.ini");
  ASSERT_TRUE(olderFile.has_value());
  const std::wstring exe = scratch_.MakeFolder(L"Nová verze") + L"\\KvelaClient.exe";
  const ChildRun run = RunInstall(exe, target_, true);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes.front().caption, L"Nastaveno");
  EXPECT_TRUE(SameBytes(target_ + L"\\KvelaClient.exe", exe)) << "the older program is still there";
  // The configuration is the one the installation wrote beside the program; nothing of the older one.
  EXPECT_EQ(Text(target_ + L"\\KvelaClient.ini"),
            "\r\n[dirs]\r\nlocal=" + WideToAnsi(target_) + "\r\nnetwork=" + WideToAnsi(network_) +
                "\r\napp=KvelaGen.exe /firma\r\n\r\n[dates]\r\nkvelaupdate=\r\ncheck=\r\n");
  // A new file took the older one's name in one step: the older one was not written over in place,
  // where a kill would have left it cut short.
  EXPECT_NE(FileIdentity(target_ + L"\\KvelaClient.ini"), olderFile);
  EXPECT_FALSE(Exists(IniBeside(exe)));
}

// The configuration beside the program is copied only when it can be read whole, and never onto
// itself: otherwise the installed client's configuration stays as it was, and the one beside the
// program, still the only copy, is kept.
TEST_F(InstallClientTest, ConfigurationThatCannotBeCopiedLeavesBothFiles) {
  const std::string olderIni = "[dirs]\r\nlocal=C:\\Stara\r\nnetwork=\\\\stary\\kvela\r\napp=Stary.exe\r\n";
  const std::wstring aliasFolder = scratch_.MakeFolder(L"Jinde");
  // The program's folder by a second name, as a share of the local disk would name it.
  const std::wstring alias = HostAliasOf(aliasFolder);
  ASSERT_FALSE(alias.empty()) << HostAliasRequirement;
  const auto installed = [this](const std::wstring& local) {
    return "\r\n[dirs]\r\nlocal=" + WideToAnsi(local) + "\r\nnetwork=" + WideToAnsi(network_) +
           "\r\napp=KvelaGen.exe /firma\r\n\r\n[dates]\r\nkvelaupdate=\r\ncheck=\r\n\r\n[user]\r\nname=Jan\r\n";
  };
  struct Case {
    const char* name;
    std::wstring programFolder, local;
    bool sourceHeld;  // open without sharing in this test while the installation runs
    std::string ownIni, clientIni;  // afterwards
  };
  const Case cases[] = {
      {"configuration that cannot be read", scratch_.MakeFolder(L"Stažené"), target_, true, Configuration("C:\\Stara"),
       olderIni},
      {"the local folder is the program's folder by another name", aliasFolder, alias, false, installed(alias),
       installed(alias)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring exe = c.programFolder + L"\\KvelaClient.exe";
    ASSERT_TRUE(WriteFileBytes(target_ + L"\\KvelaClient.ini", olderIni));
    ASSERT_TRUE(WriteFileBytes(IniBeside(exe), Configuration("C:\\Stara")));
    {
      TKernelHandle held;
      if (c.sourceHeld) {
        held = OpenWithoutSharing(IniBeside(exe));
        ASSERT_TRUE(held);
      }
      (void)RunInstall(exe, c.local, false);
    }
    EXPECT_EQ(Text(IniBeside(exe)), c.ownIni);
    EXPECT_EQ(Text(c.local + L"\\KvelaClient.ini"), c.clientIni);
    // No temporary file is left beside the configuration.
    for (const std::wstring& name : FolderEntryNames(c.local)) EXPECT_FALSE(name.ends_with(L".tmp")) << WideToUtf8(name);
  }
}

// The program file is never written in place: the copy is made beside it and renamed over it, so
// that its name never stands for a half-written file. A read-only older program is replaced all the
// same; one that is running cannot be replaced and gets the copy as its update file instead.
TEST_F(InstallClientTest, TheProgramFileIsRenamedIntoPlaceOrWaitsAsAnUpdate) {
  const std::wstring client = target_ + L"\\KvelaClient.exe";
  const std::wstring update = target_ + L"\\KvelaClient.~~UPD~~";
  const std::wstring exe = scratch_.MakeFolder(L"Nová verze") + L"\\KvelaClient.exe";
  {
    SCOPED_TRACE("read-only older program");
    ASSERT_TRUE(WriteFileBytes(client, "MZ older client"));
    ASSERT_TRUE(SetFileAttributesW(client.c_str(), FILE_ATTRIBUTE_READONLY));
    const ChildRun run = RunInstall(exe, target_, false);
    EXPECT_TRUE(SameBytes(client, exe)) << "the older program is still there";
    EXPECT_FALSE(Exists(update));
    EXPECT_EQ(Text(target_ + L"\\KvelaClient.log"), "<missing>");
  }
  {
    SCOPED_TRACE("older program running");
    ASSERT_TRUE(SetFileAttributesW(client.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(CopyFileW(WindowsPathFromHost(KVELA_KVELAGEN_EXE).c_str(), client.c_str(), FALSE));
    RunningProcess running = StartProgram({client, {}, target_});
    ASSERT_TRUE(running.Started()) << running.StartError();
    const ChildRun run = RunInstall(exe, target_, false);
    running.Terminate();
    EXPECT_TRUE(SameBytes(client, WindowsPathFromHost(KVELA_KVELAGEN_EXE))) << "the running program stays";
    EXPECT_TRUE(SameBytes(update, exe)) << "the new program waits as the update";
    const std::string log = Text(target_ + L"\\KvelaClient.log");
    EXPECT_NE(log.find(" | KvelaClient.exe in use: the new program waits as \"" + WideToAnsi(update) + "\"\r\n"),
              std::string::npos)
        << log;
  }
  // No temporary copy is left behind.
  EXPECT_EQ(ProgramFiles(target_), (std::vector<std::wstring>{L"KvelaClient.exe", L"KvelaClient.ini"}));
  EXPECT_FALSE(Exists(target_ + L"\\KvelaClient.UPD_NEW"));
}

TEST_F(InstallClientTest, DesktopFolderUnknownOrMissingLeavesOutOnlyTheDesktopShortcuts) {
  const std::wstring missingDesktop = scratch_.Join(L"Plocha, která není");
  struct Case {
    const char* name;
    std::wstring desktop;
  };
  for (const Case& c : {Case{"unknown", L"unknown"}, Case{"missing", missingDesktop}}) {
    SCOPED_TRACE(c.name);
    TearDown();  // no desktop shortcuts of another test or pass
    for (const wchar_t* name : {L"\\Kvela.lnk", L"\\Kvela ze site.lnk"}) (void)DeleteTree(scratch_.Path() + name);
    const std::wstring elsewhere = scratch_.MakeFolder(AnsiToWide(std::string("Stažené ") + c.name));
    const std::wstring exe = elsewhere + L"\\KvelaClient.exe";
    (void)DeleteTree(target_);
    ASSERT_TRUE(CreateDirectoryW(target_.c_str(), nullptr));
    const ChildRun run = RunInstall(exe, target_, true, {}, c.desktop);

    // The installation went on to its end and said only what it always says.
    EXPECT_EQ(run.report, "elsewhere=1\nini=" + WideToUtf8(target_) + "\\KvelaClient.ini\n");
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes.front().caption, L"Nastaveno");
    EXPECT_EQ(FolderEntryNames(target_),
              (std::vector<std::wstring>{L"KvelaClient.cmd", L"KvelaClient.exe", L"KvelaClient.ini",
                                         L"KvelaClient.lnk", L"KvelaLan.lnk"}));
    // No desktop shortcut anywhere: not on the real desktop, not in the program's or the current
    // folder, and the missing desktop folder is not made.
    for (const std::wstring& folder : {desktop_, elsewhere, scratch_.Path()})
      for (const wchar_t* name : {L"\\Kvela.lnk", L"\\Kvela ze site.lnk"})
        EXPECT_FALSE(Exists(folder + name)) << WideToUtf8(folder + name);
    EXPECT_FALSE(Exists(missingDesktop));
  }
}

}  // namespace
