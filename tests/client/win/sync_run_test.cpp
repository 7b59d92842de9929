// KvelaClient.exe synchronising a scratch workstation: a local folder with the program, its
// configuration from an earlier day and an outdated mirror, and a network folder with the main
// program, nested folders, a skip list and a marker. Checked by what it leaves (exit code, mirror,
// configuration), by its window as UI automation sees it, and by what a started stand-in main
// program records.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "client_workstation.h"
#include "fs/win/host_file_tools.h"
#include "support/wait.h"
#include "support/win/file_times.h"
#include "support/win/host_alias.h"
#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/folder_tree.h"
#include "support/win/scratch_folder.h"
#include "support/win/self_child.h"
#include "support/win/test_text.h"
#include "support/win/ui_driver.h"

namespace {

constexpr wchar_t kReportVariable[] = L"KVELA_SYNC_START_REPORT";
constexpr wchar_t kStandInTest[] = L"SyncRunStandIn.DISABLED_RecordStart";
const std::wstring kScan = L"Procházím složky Kvely";
const std::wstring kCopy = L"Aktualizuji lokálního klienta Kvely";
const std::wstring kDelete = L"Mažu nadbytečné soubory lokálního klienta Kvely";




// The phase texts the progress window of the process showed, each change once, until the process
// ended; `found` tells whether the window was there at all.
struct SeenWindow {
  bool found = false;
  std::vector<std::wstring> labels;
};

// The rest between two readings of the phase label: short, so that a phase that lasts only a few
// milliseconds is still seen.
constexpr std::chrono::milliseconds kLabelLookPause{2};

SeenWindow WatchProgressWindow(DWORD processId, HANDLE process) {
  SeenWindow seen;
  HWND form = nullptr;
  (void)WaitUntil(
      [&] {
        const std::vector<HWND> windows = FindTopWindows({processId, L"TForm1", std::wstring(L"KvelaClient v1.0")});
        if (!windows.empty()) form = windows.front();
        return form != nullptr || WaitForSingleObject(process, 0) != WAIT_TIMEOUT;
      },
      std::chrono::seconds(60), std::chrono::milliseconds(5));
  if (form == nullptr) return seen;
  seen.found = true;
  // Until the window goes.
  (void)WaitUntil(
      [&] {
        if (!IsWindow(form) || !IsWindowVisible(form)) return true;
        // The length and the text are two messages: a label that changed between them reads cut short.
        const std::wstring label = WindowText(GetDlgItem(form, 2001));
        const bool whole = label.empty() || label == WindowText(GetDlgItem(form, 2001));
        if (whole && !label.empty() && (seen.labels.empty() || seen.labels.back() != label))
          seen.labels.push_back(label);
        return false;
      },
      std::chrono::minutes(5), kLabelLookPause);
  return seen;
}

// Not a test of its own: the stand-in main program that the client starts in the last test. It
// records its command line and its working folder.
TEST(SyncRunStandIn, DISABLED_RecordStart) {
  const std::wstring report = EnvironmentValue(kReportVariable).value_or(L"");
  ASSERT_FALSE(report.empty()) << "started by SyncRunExeTest.CleanRunStartsTheMainProgramLocally";
  wchar_t folder[32768];
  const DWORD length = GetCurrentDirectoryW(32768, folder);
  ASSERT_TRUE(WriteFileBytes(report, "cmd=" + Utf8(GetCommandLineW()) + "\ncwd=" + Utf8(std::wstring(folder, length)) + "\n"));
}

class SyncRunExeTest : public ClientWorkstationTest {
protected:
  SyncRunExeTest() : ClientWorkstationTest(L"kvela-sync") {}

  void SetUp() override {
    ClientWorkstationTest::SetUp();
    if (HasFatalFailure()) return;

    // The network folder: the main program (laid out by the workstation), a changed and a new file,
    // nested folders, an empty one, a skipped one, the control files and a log, which is never
    // mirrored.
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\a.dll", "alpha new"));
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\Účetnictví.txt", "účty"));
    scratch_.MakeFolder(L"síť\\Kvela\\Nested\\Deeper\\Deepest");
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\Nested\\Deeper\\Deepest\\n.dat", "nested"));
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\Nested\\top.dat", "top"));
    scratch_.MakeFolder(L"síť\\Kvela\\Empty");
    scratch_.MakeFolder(L"síť\\Kvela\\Skipped");
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\Skipped\\net.txt", "not mirrored"));
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\app.log", "network log"));
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\KvelaLocalUpdateSkip.txt", "  skipped \r\n"));
    ASSERT_TRUE(SetWriteTime(network_ + L"\\KvelaLocalUpdateSkip.txt", 2025, 6, 1, 10, 20, 30));
    ASSERT_TRUE(WriteFileBytes(network_ + L"\\KvelaLocalUpdateRequire.txt", "\r\n15.12.2026 10:11:12\r\n"));

    // The outdated mirror: an old a.dll, surplus files (one in a subfolder, a local log), a
    // local-only folder and a local file in the skipped folder.
    ASSERT_TRUE(WriteFileBytes(bin_ + L"\\a.dll", "alpha, old"));
    ASSERT_TRUE(SetWriteTime(bin_ + L"\\a.dll", 2020, 1, 1, 8, 0, 0));
    ASSERT_TRUE(WriteFileBytes(bin_ + L"\\surplus.txt", "gone soon"));
    ASSERT_TRUE(WriteFileBytes(bin_ + L"\\old.log", "local log"));
    scratch_.MakeFolder(L"Účetní klient\\BIN\\Nested");
    ASSERT_TRUE(WriteFileBytes(bin_ + L"\\Nested\\gone.txt", "gone soon"));
    scratch_.MakeFolder(L"Účetní klient\\BIN\\Extra");
    ASSERT_TRUE(WriteFileBytes(bin_ + L"\\Extra\\keep.txt", "local only"));
    scratch_.MakeFolder(L"Účetní klient\\BIN\\Skipped");
    ASSERT_TRUE(WriteFileBytes(bin_ + L"\\Skipped\\mine.txt", "skipped"));
    WriteIni(network_, "KvelaGen.exe /firma");
  }

  void WriteIni(const std::wstring& network, const std::string& app) {
    ASSERT_TRUE(WriteFileBytes(Ini(), "[dirs]\r\nlocal=" + Ansi(local_) + "\r\nnetwork=" + Ansi(network) +
                                          "\r\napp=" + app + "\r\n\r\n[dates]\r\nkvelaupdate=\r\ncheck=2020-01-01\r\n"));
  }

  // Runs the client to its end while watching its window.
  int Run(std::vector<std::wstring> arguments, SeenWindow* window = nullptr) {
    RunningProcess process = StartProgram({exe_, std::move(arguments), local_});
    EXPECT_TRUE(process.Started()) << process.StartError();
    if (!process.Started()) return -1;
    auto watcher = std::async(std::launch::async, WatchProgressWindow, process.Id(), process.Handle());
    const bool ended = process.WaitForExit(60000);
    const SeenWindow seen = watcher.get();
    if (window != nullptr) *window = seen;
    return ExitCodeOf(process, ended);
  }

  std::wstring Ini() const { return local_ + L"\\KvelaClient.ini"; }
  std::string IniText() const { return ReadFileBytes(Ini()).value_or("<missing>"); }

  // After a run that began to change the mirror and failed: every line of the configuration as it
  // was, and the mark that sends the next start to the update.
  void ExpectDatesKeptAndMirrorMarked(const std::string& before) const {
    std::string ini = IniText();
    const std::size_t mark = ini.find("\r\nunfinished=");
    ASSERT_NE(mark, std::string::npos) << ini;
    ini.erase(mark, ini.find("\r\n", mark + 2) - mark);
    // The rewrite sets a blank line before the first section.
    EXPECT_EQ(ini, ini.starts_with("\r\n") && !before.starts_with("\r\n") ? "\r\n" + before : before);
  }
};

TEST_F(SyncRunExeTest, CleanRunMirrorsTheNetworkFolderAndRecordsTheDates) {
  SeenWindow window;
  EXPECT_EQ(Run({L"/useerrorlevel"}, &window), 0);

  // The window was shown; whichever phases were caught, they came in order, the scan first.
  EXPECT_TRUE(window.found);
  ASSERT_FALSE(window.labels.empty());
  EXPECT_EQ(window.labels.front(), kScan);
  const std::vector<std::wstring> order{kScan, kCopy, kDelete};
  std::size_t next = 0;
  for (const std::wstring& label : window.labels) {
    while (next < order.size() && order[next] != label) ++next;
    EXPECT_LT(next, order.size()) << "unknown or out of order: " << Utf8(label);
  }

  // Network files mirrored (the control files and the log not), the empty folder made, surplus and
  // local logs deleted; the local-only folder and the skipped folder's local file kept.
  EXPECT_EQ(TreeOf(bin_), (std::map<std::wstring, std::string>{
                              {L"Empty", "<folder>"},
                              {L"Extra", "<folder>"},
                              {L"Extra\\keep.txt", "local only"},
                              {L"KvelaGen.exe", "MZ main"},
                              {L"Nested", "<folder>"},
                              {L"Nested\\Deeper", "<folder>"},
                              {L"Nested\\Deeper\\Deepest", "<folder>"},
                              {L"Nested\\Deeper\\Deepest\\n.dat", "nested"},
                              {L"Nested\\top.dat", "top"},
                              {L"Skipped", "<folder>"},
                              {L"Skipped\\mine.txt", "skipped"},
                              {L"a.dll", "alpha new"},
                              {L"Účetnictví.txt", "účty"},
                          }));
  const std::string ini = IniText();
  EXPECT_NE(ini.find("kvelaupdate=15.12.2026 10:11:12\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("check=" + Today() + "\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("skip=2025-06-01 10:20:30\r\n"), std::string::npos) << ini;

  // Copied files keep the network file's time, so the next run finds nothing to do and leaves the
  // window at the scan.
  WriteIni(network_, "KvelaGen.exe /firma");
  const auto before = TreeOf(bin_);
  EXPECT_EQ(Run({L"/useerrorlevel"}, &window), 0);
  EXPECT_EQ(TreeOf(bin_), before);
  EXPECT_EQ(window.labels, std::vector<std::wstring>{kScan});
}

TEST_F(SyncRunExeTest, LockedLocalFileStartsFromTheNetworkAndKeepsTheDates) {
  const std::string iniBefore = IniText();
  {
    // Another program holds the outdated local copy open without sharing it.
    TKernelHandle lock = OpenWithoutSharing(bin_ + L"\\a.dll");
    ASSERT_TRUE(lock);
    EXPECT_EQ(Run({L"/useerrorlevel"}), 1);
  }
  const auto tree = TreeOf(bin_);
  const auto file = [&tree](const wchar_t* path) {
    const auto it = tree.find(path);
    return it == tree.end() ? std::string("<missing>") : it->second;
  };
  EXPECT_EQ(file(L"a.dll"), "alpha, old");
  // The other files are copied and the surplus is deleted all the same.
  EXPECT_EQ(file(L"KvelaGen.exe"), "MZ main");
  EXPECT_EQ(file(L"Nested\\Deeper\\Deepest\\n.dat"), "nested");
  EXPECT_EQ(tree.count(L"surplus.txt"), 0u);
  EXPECT_EQ(tree.count(L"Nested\\gone.txt"), 0u);
  ExpectDatesKeptAndMirrorMarked(iniBefore);
}

TEST_F(SyncRunExeTest, NetworkFolderThatIsGoneOrEmptyDeletesNothing) {
  const auto mirrorBefore = TreeOf(bin_);
  const std::wstring empty = scratch_.MakeFolder(L"prázdná síť");
  const struct {
    const char* name;
    std::wstring network;
  } cases[] = {{"missing folder", scratch_.Join(L"nikde\\Kvela")}, {"empty share", empty}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.network, "KvelaGen.exe /firma");
    const std::string iniBefore = IniText();
    EXPECT_EQ(Run({L"/useerrorlevel"}), 1);
    EXPECT_EQ(TreeOf(bin_), mirrorBefore);
    EXPECT_EQ(IniText(), iniBefore);
  }
}

TEST_F(SyncRunExeTest, LinkedFolderInTheMirrorIsNeitherReadNorWrittenThrough) {
  // BIN\Linked leads to a folder outside the mirror: its files belong to someone else.
  const std::wstring elsewhere = scratch_.MakeFolder(L"jinde");
  ASSERT_TRUE(WriteFileBytes(elsewhere + L"\\n.dat", "not ours"));
  ASSERT_TRUE(WriteFileBytes(elsewhere + L"\\surplus.txt", "not ours either"));
  const auto elsewhereBefore = TreeOf(elsewhere);
  scratch_.MakeFolder(L"síť\\Kvela\\Linked\\Deeper");
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\Linked\\n.dat", "network n"));
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\Linked\\Deeper\\d.dat", "network d"));
  const host_file_tools::TFolderLink link(bin_ + L"\\Linked", elsewhere);
  ASSERT_TRUE(link.IsMade()) << "this test needs a linked folder (a junction, or a host symbolic link under Wine)";
  ASSERT_TRUE(host_file_tools::IsLink(bin_ + L"\\Linked"));
  const std::string iniBefore = IniText();

  // The files that belong behind the link are not copied: the run fails and starts from the network.
  EXPECT_EQ(Run({L"/useerrorlevel"}), 1);
  EXPECT_EQ(TreeOf(elsewhere), elsewhereBefore);
  EXPECT_TRUE(host_file_tools::IsLink(bin_ + L"\\Linked"));
  ExpectDatesKeptAndMirrorMarked(iniBefore);
  // The rest of the mirror is brought up to date as usual.
  EXPECT_EQ(ReadFileBytes(bin_ + L"\\a.dll").value_or("<missing>"), "alpha new");
  EXPECT_FALSE(ReadFileBytes(bin_ + L"\\surplus.txt").has_value());
}

TEST_F(SyncRunExeTest, NamesWithTrailingDotsOrBlanksAreNamesOfTheirOwn) {
  // Win32 reads "report." and "report " as "report"; Linux, other tools and old Windows make them.
  const auto exact = [](const std::wstring& path) { return L"\\\\?\\" + path; };
  scratch_.MakeFolder(L"síť\\Kvela\\report");
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\report\\r.txt", "report content"));
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\data", "network data"));
  ASSERT_TRUE(CreateDirectoryW(exact(network_ + L"\\dotted.").c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(exact(network_ + L"\\dotted.\\in.txt"), "in the dotted folder"));
  // Local surplus files that only look like the mirrored folder and file.
  for (const wchar_t* name : {L"report.", L"report ", L"data.", L"data "}) {
    ASSERT_TRUE(WriteFileBytes(exact(bin_ + L"\\" + name), "surplus")) << Utf8(name);
  }

  EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  const std::vector<std::wstring> names = FolderEntryNames(bin_);
  const auto has = [&names](const std::wstring& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_EQ(ReadFileBytes(bin_ + L"\\report\\r.txt").value_or("<missing>"), "report content");
  EXPECT_EQ(ReadFileBytes(bin_ + L"\\data").value_or("<missing>"), "network data");
  for (const wchar_t* name : {L"report.", L"report ", L"data.", L"data "}) {
    EXPECT_FALSE(has(name)) << "surplus \"" << Utf8(name) << "\" stayed";
  }
  // The folder "dotted." is made under its own name, with its file in it.
  EXPECT_TRUE(has(L"dotted."));
  EXPECT_FALSE(has(L"dotted"));
  EXPECT_EQ(ReadFileBytes(exact(bin_ + L"\\dotted.\\in.txt")).value_or("<missing>"), "in the dotted folder");
}

// A mirror that is the network folder, or lies inside it or around it, by any name: nothing is
// copied or deleted (the share's marker, skip list and logs would be the first to go), the dates
// are not written, and the ERP starts from the network.
TEST_F(SyncRunExeTest, MirrorThatOverlapsTheNetworkFolderTouchesNothing) {
  // The mirror as a network folder of its own: the main program and the share's control files.
  ASSERT_TRUE(WriteFileBytes(bin_ + L"\\KvelaGen.exe", "MZ main"));
  ASSERT_TRUE(WriteFileBytes(bin_ + L"\\KvelaLocalUpdateRequire.txt", "15.12.2026 10:11:12\r\n"));
  ASSERT_TRUE(WriteFileBytes(bin_ + L"\\KvelaLocalUpdateSkip.txt", "Skipped\r\n"));
  ASSERT_TRUE(WriteFileBytes(bin_ + L"\\server.log", "share log"));
  ASSERT_TRUE(WriteFileBytes(local_ + L"\\KvelaGen.exe", "MZ main"));
  const std::wstring binAlias = HostAliasOf(bin_);
  ASSERT_FALSE(binAlias.empty()) << HostAliasRequirement;
  const struct {
    const char* name;
    std::wstring network;
  } cases[] = {
      {"network folder is the mirror", bin_},
      {"network folder is the mirror by another name", binAlias},
      {"network folder holds the mirror", local_},
      {"network folder lies in the mirror", bin_ + L"\\Nested"},
  };
  ASSERT_TRUE(WriteFileBytes(bin_ + L"\\Nested\\KvelaGen.exe", "MZ main"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.network, "KvelaGen.exe /firma");
    const std::string iniBefore = IniText();
    // The client folder apart from the log, which each run writes, and the program's bytes.
    const auto clientFolder = [this] {
      auto tree = TreeOf(local_);
      tree.erase(L"KvelaClient.log");
      tree[L"KvelaClient.exe"] = "<program>";
      return tree;
    };
    const auto before = clientFolder();
    EXPECT_EQ(Run({L"/useerrorlevel"}), 1);
    EXPECT_EQ(clientFolder(), before);
    EXPECT_EQ(IniText(), iniBefore);
  }
}

// BIN itself a link into the network folder: the mirror is the share's own subfolder by its real
// location, so nothing is copied into the share or deleted from it.
TEST_F(SyncRunExeTest, MirrorThatIsALinkIntoTheNetworkFolderTouchesNothing) {
  ASSERT_TRUE(DeleteTree(bin_));
  const host_file_tools::TFolderLink link(bin_, network_ + L"\\Nested");
  ASSERT_TRUE(link.IsMade()) << "this test needs a linked folder (a junction, or a host symbolic link under Wine)";
  const auto networkBefore = TreeOf(network_);
  const std::string iniBefore = IniText();

  EXPECT_EQ(Run({L"/useerrorlevel"}), 1);
  EXPECT_EQ(TreeOf(network_), networkBefore);
  EXPECT_EQ(IniText(), iniBefore);
}

// Before 1980 and after 2107 a file has no DOS date-time: its exact time decides. A local copy a
// second apart is replaced; one of exactly the network file's time is left as it is (these two
// differ in content only, which is never compared).
TEST_F(SyncRunExeTest, FilesDatedOutsideTheDosRangeCompareByTheirExactTimes) {
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\old.dat", "network 1975"));
  ASSERT_TRUE(SetWriteTime(network_ + L"\\old.dat", 1975, 6, 1, 10, 0, 0));
  ASSERT_TRUE(WriteFileBytes(bin_ + L"\\old.dat", "local, 1975."));
  ASSERT_TRUE(SetWriteTime(bin_ + L"\\old.dat", 1975, 6, 1, 10, 0, 1));
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\future.dat", "network 2110"));
  ASSERT_TRUE(SetWriteTime(network_ + L"\\future.dat", 2110, 3, 4, 5, 6, 7));
  ASSERT_TRUE(WriteFileBytes(bin_ + L"\\future.dat", "local,  2110"));
  ASSERT_TRUE(SetWriteTime(bin_ + L"\\future.dat", 2110, 3, 4, 5, 6, 7));

  EXPECT_EQ(Run({L"/useerrorlevel"}), 0);
  EXPECT_EQ(ReadFileBytes(bin_ + L"\\old.dat").value_or("<missing>"), "network 1975");
  EXPECT_EQ(ReadFileBytes(bin_ + L"\\future.dat").value_or("<missing>"), "local,  2110");

  // The copy took the network file's exact time: the next run finds nothing to copy.
  WriteIni(network_, "KvelaGen.exe /firma");
  SeenWindow window;
  EXPECT_EQ(Run({L"/useerrorlevel"}, &window), 0);
  EXPECT_EQ(window.labels, std::vector<std::wstring>{kScan});
}

TEST_F(SyncRunExeTest, CleanRunStartsTheMainProgramLocally) {
  // The stand-in main program is this test program; the client mirrors it and starts it from BIN.
  ASSERT_TRUE(CopyFileW(SelfPath().c_str(), (network_ + L"\\KvelaGen.exe").c_str(), FALSE));
  const std::wstring report = scratch_.Join(L"start.txt");
  int code = -1;
  {
    const SelfChildEnvironment child(kStandInTest, {{kReportVariable, report}});
    code = Run({});
  }
  EXPECT_EQ(code, 0);
  const std::string recorded = ReadFileBytes(report).value_or("<not started>");
  EXPECT_NE(recorded.find("cwd=" + Utf8(bin_) + "\n"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("cmd=\"" + Utf8(bin_) + "\\KvelaGen.exe\" /firma\n"), std::string::npos) << recorded;
}

}  // namespace
