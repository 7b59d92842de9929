// The synchronisation against a real SMB share whose server fails: stopped during the scan, between
// two copies, in the middle of one file's copy, between the scan and the deletion; a share that
// answers but refuses one subfolder; a share that is down from the start. Each time nothing local
// may be deleted, no file may be left half-copied as if it were complete, the run ends with 1 (the
// main program from the network) and the dates stay unwritten; the next start, with the server
// back, finishes the mirror.
//
// The run's own progress calls time the faults: the test runs the synchronisation library with the
// real Win32 file operations and a view that stops the server when the run reaches the chosen
// point. The fault in the middle of a file, the refused folder, the share that is down and every
// recovery are run by the real KvelaClient.exe.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/core/client_state.h"
#include "client/fake_client_launcher.h"
#include "client/smb/smb_share.h"
#include "client/mirror/sync_run.h"
#include "client/mirror/win/win_sync_files.h"
#include "client/program/win/win_client_environment.h"
#include "client/mirror/win/win_folder_lister.h"
#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/folder_tree.h"
#include "support/win/scratch_folder.h"
#include "support/win/test_text.h"

namespace {

using Tree = std::map<std::wstring, std::string>;
constexpr char kFolder[] = "<folder>";


std::string Shown(const std::string& bytes) {
  return bytes.size() <= 40 ? "\"" + bytes + "\"" : std::to_string(bytes.size()) + " bytes";
}

// After a failed run: every local file is still there, each with its old bytes or with the whole
// bytes of its network file; a file that was not there before is whole as well.
void ExpectNothingLostOrHalfCopied(const Tree& before, const Tree& after, const Tree& network) {
  for (const auto& [path, bytes] : before) {
    if (bytes == kFolder) continue;
    const auto now = after.find(path);
    if (now == after.end()) {
      ADD_FAILURE() << "deleted: " << Utf8(path);
      continue;
    }
    const auto source = network.find(path);
    const bool whole = source != network.end() && now->second == source->second;
    EXPECT_TRUE(now->second == bytes || whole) << Utf8(path) << " holds " << Shown(now->second);
  }
  for (const auto& [path, bytes] : after) {
    if (bytes == kFolder || before.count(path) != 0) continue;
    const auto source = network.find(path);
    EXPECT_TRUE(source != network.end() && bytes == source->second) << "new and not whole: " << Utf8(path) << " holds "
                                                                    << Shown(bytes);
  }
}

// The same files and folders with the same bytes; differences are listed by path.
void ExpectSameTree(const Tree& actual, const Tree& expected) {
  for (const auto& [path, bytes] : expected) {
    const auto found = actual.find(path);
    if (found == actual.end()) {
      ADD_FAILURE() << "missing: " << Utf8(path);
    } else if (found->second != bytes) {
      ADD_FAILURE() << Utf8(path) << " holds " << Shown(found->second) << ", not " << Shown(bytes);
    }
  }
  for (const auto& [path, bytes] : actual) {
    if (expected.count(path) == 0) ADD_FAILURE() << "not expected: " << Utf8(path);
  }
}

// The program's environment, with the program (and so its configuration) in the test's local folder.
class LocalProgramEnvironment final : public IClientEnvironment {
public:
  explicit LocalProgramEnvironment(std::string program) : program_(std::move(program)) {}
  IFileStore& Files() override { return real_.Files(); }
  TClientState& State() override { return state_; }
  std::string OwnProgramPath() override { return program_; }
  TLocalTime Now() override { return real_.Now(); }
  bool FileExists(const std::string& path) override { return real_.FileExists(path); }
  TDateTime FileDate(const std::string& path) override { return real_.FileDate(path); }
  std::string SystemMessage(uint32_t code) override { return real_.SystemMessage(code); }
  TWriteAccessFacts WriteAccessFacts(const std::string& path) override { return real_.WriteAccessFacts(path); }
  void InstallClient(const std::string&, const std::string&, const std::string&, bool) override {
    ADD_FAILURE() << "the run installed the client";
  }

private:
  TClientState state_;
  TWinClientEnvironment real_{state_};
  std::string program_;
};

// Notes only which start was made.
class RecordingLauncher final : public FakeClientLauncher {
protected:
  void Record(std::string start) override { Starts.push_back(start.substr(0, start.find(' '))); }
};

// Where in the run the fault comes: before the n-th (from 1) network file the scan compares, as a
// phase begins, or before the n-th file the copy phase copies.
enum class FaultAt { ScanFile, Phase, CopyFile };
struct FaultPoint {
  FaultAt At;
  int Number = 0;
  TSyncPhase Phase = TSyncPhase::Scan;
};

// A view that shows nothing and does the fault once when the run reaches its point.
class FaultView final : public ISyncView {
public:
  FaultView(FaultPoint point, std::function<void()> fault) : point_(point), fault_(std::move(fault)) {}

  void ShowPath(const std::string&) override { Reached(FaultAt::ScanFile, ++scanned_); }
  void ShowPhase(TSyncPhase phase) override {
    Phases.push_back(phase);
    if (point_.At == FaultAt::Phase && point_.Phase == phase) Fire();
  }
  void ShowTotals(int32_t, int64_t, int32_t) override {}
  void ShowCopyPanel(bool) override {}
  void ShowDeletePanel(bool) override {}
  void ShowCopyCounters(const TCopyProgress&) override {}
  void ShowCopyFile(const TCopyProgress&, const std::string&) override { Reached(FaultAt::CopyFile, ++copied_); }
  void ShowDeleteFile(int32_t, const std::string&) override {}
  void HideWindow() override {}

  bool Fired = false;
  std::vector<TSyncPhase> Phases;

private:
  void Reached(FaultAt at, int number) {
    if (point_.At == at && point_.Number == number) Fire();
  }
  void Fire() {
    if (Fired) return;
    Fired = true;
    fault_();
  }

  FaultPoint point_;
  std::function<void()> fault_;
  int scanned_ = 0;
  int copied_ = 0;
};

struct LibraryRun {
  int Code = -1;
  std::vector<std::string> Starts;
  std::size_t FailedListings = 0;
  int32_t FailedCount = 0;
  bool Fired = false;
  std::vector<TSyncPhase> Phases;
};

class SmbFaultTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(share_.Problem().empty()) << share_.Problem();
    ASSERT_FALSE(ClientExePath().empty());
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_.assign(name.begin(), name.end());
    std::replace(folder_.begin(), folder_.end(), L'/', L'-');  // a parameterised test's "Name/Case"
    served_ = share_.Served(folder_);
    network_ = share_.Unc(folder_);
    ASSERT_TRUE(DeleteTree(served_));
    ASSERT_TRUE(CreateDirectoryW(served_.c_str(), nullptr));

    // The network folder: the main program, files in nested folders, one of them with a Czech name.
    for (const auto& [path, bytes] : NetworkFiles()) {
      if (bytes == kFolder) {
        ASSERT_TRUE(CreateDirectoryW((served_ + L"\\" + path).c_str(), nullptr)) << Utf8(path);
      } else {
        ASSERT_TRUE(WriteFileBytes(served_ + L"\\" + path, bytes)) << Utf8(path);
      }
    }

    local_ = scratch_.MakeFolder(L"Klient");
    bin_ = scratch_.MakeFolder(L"Klient\\BIN");
    ASSERT_TRUE(CopyFileW(ClientExePath().c_str(), (local_ + L"\\KvelaClient.exe").c_str(), FALSE));
    ASSERT_TRUE(WriteFileBytes(local_ + L"\\KvelaClient.ini",
                               "[dirs]\r\nlocal=" + Ansi(local_) + "\r\nnetwork=" + Ansi(network_) +
                                   "\r\napp=KvelaGen.exe /firma\r\n\r\n[dates]\r\nkvelaupdate=\r\ncheck=2020-01-01\r\n"));
    iniBefore_ = IniText();
  }

  void TearDown() override {
    // The next test needs the share as it was.
    if (!share_.Problem().empty()) return;
    if (!denied_.empty()) {
      EXPECT_TRUE(share_.Allow(denied_));
    }
    if (share_.State() != "running") {
      EXPECT_TRUE(share_.Start()) << share_.State();
    }
    (void)DeleteTree(served_);
  }

  // An empty mirror and the configuration as it was before the first run.
  void ResetLocal() {
    own_.clear();
    ASSERT_TRUE(DeleteTree(bin_));
    bin_ = scratch_.MakeFolder(L"Klient\\BIN");
    ASSERT_TRUE(WriteFileBytes(local_ + L"\\KvelaClient.ini", iniBefore_));
  }

  static Tree NetworkFiles() {
    return {
        {L"KvelaGen.exe", "MZ main"},
        {L"a.dll", "alpha new"},
        {L"b.dll", "beta"},
        {L"Účetnictví.txt", "účty"},
        {L"Sub", kFolder},
        {L"Sub\\s.dat", "sub"},
        {L"Sub\\Deeper", kFolder},
        {L"Sub\\Deeper\\d.dat", "deep"},
        {L"Other", kFolder},
        {L"Other\\o.dat", "other new"},
    };
  }

  // An outdated mirror: a.dll and Other\o.dat changed, b.dll and Sub\Deeper missing, the rest up
  // to date; surplus files in the root and in Sub, and a folder of the workstation's own.
  void LayOutdatedMirror() {
    for (const wchar_t* path : {L"KvelaGen.exe", L"Účetnictví.txt", L"Sub\\s.dat"}) MirrorFile(path);
    WriteLocal(L"a.dll", "alpha, old");
    WriteLocal(L"Other\\o.dat", "other, old");
    WriteLocal(L"surplus.txt", "surplus");
    WriteLocal(L"Sub\\gone.txt", "gone from the network");
    WriteOwn(L"Extra\\keep.txt", "the workstation's own");
  }

  // The mirror up to date but for the surplus files.
  void LayMirrorWithSurplus() {
    for (const auto& [path, bytes] : NetworkFiles()) {
      if (bytes != kFolder) MirrorFile(path);
    }
    WriteLocal(L"surplus.txt", "surplus");
    WriteLocal(L"Sub\\gone.txt", "gone from the network");
    WriteOwn(L"Extra\\keep.txt", "the workstation's own");
  }

  // A local copy of the network file with its time: the scan takes it as the same file.
  void MirrorFile(const std::wstring& path) {
    MakeLocalFolderOf(path);
    ASSERT_TRUE(CopyFileW((served_ + L"\\" + path).c_str(), (bin_ + L"\\" + path).c_str(), FALSE)) << Utf8(path);
  }
  void WriteLocal(const std::wstring& path, const std::string& bytes) {
    MakeLocalFolderOf(path);
    ASSERT_TRUE(WriteFileBytes(bin_ + L"\\" + path, bytes)) << Utf8(path);
  }
  // A file in a folder that only the workstation has: the mirror keeps it.
  void WriteOwn(const std::wstring& path, const std::string& bytes) {
    WriteLocal(path, bytes);
    for (std::size_t cut = path.find(L'\\'); cut != std::wstring::npos; cut = path.find(L'\\', cut + 1))
      own_[path.substr(0, cut)] = kFolder;
    own_[path] = bytes;
  }
  void MakeLocalFolderOf(const std::wstring& path) {
    const std::size_t cut = path.rfind(L'\\');
    if (cut != std::wstring::npos) scratch_.MakeFolder(L"Klient\\BIN\\" + path.substr(0, cut));
  }

  // What the mirror holds after a clean run: the network's files and the workstation's own.
  [[nodiscard]] Tree Mirrored() const {
    Tree tree = TreeOf(served_);
    tree.erase(L"KvelaLocalUpdateRequire.txt");  // the marker is never mirrored
    tree.insert(own_.begin(), own_.end());
    return tree;
  }

  // The dates stay as they were after a failed run; a run that began to change the mirror leaves
  // the mark that sends the next start to the update.
  void ExpectDatesUnwritten(bool marked) {
    const std::string ini = IniText();
    EXPECT_NE(ini.find("\r\ncheck=2020-01-01\r\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("\r\nunfinished=") != std::string::npos, marked) << ini;
  }

  // After a run that was cut short: every file in BIN that carries its network file's size and time
  // holds that file's bytes, so that no later scan can take a half copy for the file.
  void ExpectNoFileWithTheTimeButNotTheContent() {
    for (const auto& [path, bytes] : TreeOf(served_)) {
      if (bytes == kFolder) continue;
      WIN32_FILE_ATTRIBUTE_DATA network{}, local{};
      if (!GetFileAttributesExW((bin_ + L"\\" + path).c_str(), GetFileExInfoStandard, &local)) continue;
      ASSERT_TRUE(GetFileAttributesExW((served_ + L"\\" + path).c_str(), GetFileExInfoStandard, &network));
      const bool sameFacts = CompareFileTime(&local.ftLastWriteTime, &network.ftLastWriteTime) == 0 &&
                             local.nFileSizeLow == network.nFileSizeLow && local.nFileSizeHigh == network.nFileSizeHigh;
      if (sameFacts) {
        EXPECT_TRUE(ReadFileBytes(bin_ + L"\\" + path) == bytes) << Utf8(path);
      }
    }
  }

  // The synchronisation library with the real file operations, its fault at the point.
  LibraryRun RunLibrary(FaultPoint point, const std::function<void()>& fault) {
    TWinFolderLister lister;
    TWinSyncFiles files;
    LocalProgramEnvironment environment(Ansi(local_ + L"\\KvelaClient.exe"));
    RecordingLauncher launcher;
    FaultView view(point, fault);
    TSyncRun run({lister, files, environment, launcher}, view);
    run.LocalRoot = Ansi(local_);
    run.NetworkRoot = Ansi(network_);
    run.AppCommand = "KvelaGen.exe /firma";
    LibraryRun result;
    result.Code = run.RunSynchronisation();
    result.Starts = launcher.Starts;
    result.FailedListings = run.FailedListings.size();
    result.FailedCount = run.FailedCount;
    result.Fired = view.Fired;
    result.Phases = view.Phases;
    return result;
  }

  // KvelaClient.exe started by the batch file's way; its exit code.
  int RunClient() {
    RunningProcess process = StartProgram({local_ + L"\\KvelaClient.exe", {L"/useerrorlevel"}, local_});
    EXPECT_TRUE(process.Started()) << process.StartError();
    if (!process.Started()) return -1;
    if (!process.WaitForExit(180000)) {
      ADD_FAILURE() << "KvelaClient.exe did not end";
      return -1;
    }
    const auto code = process.ExitCode();
    // Wine may hold the program's image a moment after it ended.
    (void)WaitUntilReleased(local_ + L"\\KvelaClient.exe");
    return code ? static_cast<int>(*code) : -1;
  }

  // The server back, the next start finishes the mirror and records the dates.
  void ExpectNextStartFinishesTheMirror() {
    if (share_.State() != "running") {
      ASSERT_TRUE(share_.Start()) << share_.State();
    }
    EXPECT_EQ(RunClient(), 0);
    ExpectSameTree(TreeOf(bin_), Mirrored());
    EXPECT_NE(IniText().find("\r\ncheck=" + Today() + "\r\n"), std::string::npos) << IniText();
  }

  [[nodiscard]] std::string IniText() const {
    return ReadFileBytes(local_ + L"\\KvelaClient.ini").value_or("<missing>");
  }

  void StopServer() { EXPECT_TRUE(share_.Stop()) << share_.State(); }

  SmbShare share_;
  ScratchFolder scratch_{L"kvela-smb"};
  std::wstring folder_;  // the test's folder in the share
  std::wstring served_, network_, local_, bin_;
  std::wstring denied_;
  std::string iniBefore_;
  Tree own_;  // the workstation's own folders and files in BIN
};

// The server stops at one point of the run. Whatever the point, the run ends with 1 and starts the
// ERP from the network, nothing in the mirror is lost or half copied, the dates are not written and
// the next start finishes the mirror.
struct ServerStopCase {
  const char* name;
  bool outdated;             // files to copy besides the surplus ones; else only surplus files
  FaultPoint point;          // Number 0 with FaultAt::ScanFile: the last network file compared
  bool listingsFail;         // the subfolders cannot be listed any more
  int leastFailedCopies;     // copies the run knows to have failed
  bool deletionNotBegun;     // the surplus files stay: the deletion phase is not even begun
};

const ServerStopCase kServerStopCases[] = {
    // The root folder is listed whole; the server goes as its first file is compared, so the
    // subfolders cannot be listed.
    {"DuringTheScan", true, {FaultAt::ScanFile, 1}, true, 0, false},
    // Four files were to be copied; the first was, the other three failed, and the run knows it.
    {"BetweenTwoCopies", true, {FaultAt::CopyFile, 2}, false, 3, false},
    // Between the scan and the deletion, with files to copy: the server goes as the copy begins.
    {"AsTheCopyBegins", true, {FaultAt::Phase, 0, TSyncPhase::Copy}, false, 0, true},
    // Between the scan and the deletion, with nothing to copy: the server goes after the last listing.
    {"AfterTheLastListing", false, {FaultAt::ScanFile, 0}, false, 0, true},
};

class SmbServerStopTest : public SmbFaultTest, public testing::WithParamInterface<ServerStopCase> {
protected:
  static int NetworkFileCount() {
    int count = 0;
    for (const auto& [path, bytes] : NetworkFiles()) count += bytes == kFolder ? 0 : 1;
    return count;
  }
};

TEST_P(SmbServerStopTest, ServerStopped) {
  const ServerStopCase& c = GetParam();
  if (c.outdated) {
    LayOutdatedMirror();
  } else {
    LayMirrorWithSurplus();
  }
  FaultPoint point = c.point;
  if (point.At == FaultAt::ScanFile && point.Number == 0) point.Number = NetworkFileCount();
  const Tree before = TreeOf(bin_);
  const LibraryRun run = RunLibrary(point, [this] { StopServer(); });
  ASSERT_TRUE(run.Fired);
  EXPECT_EQ(run.Code, 1);
  EXPECT_EQ(run.Starts, std::vector<std::string>{"network"});
  if (c.listingsFail) {
    EXPECT_GE(run.FailedListings, 1u);
  } else {
    EXPECT_EQ(run.FailedListings, 0u);
  }
  if (c.leastFailedCopies > 0) {
    EXPECT_GE(run.FailedCount, c.leastFailedCopies);
  }
  const Tree after = TreeOf(bin_);
  if (c.deletionNotBegun) {
    EXPECT_EQ(std::count(run.Phases.begin(), run.Phases.end(), TSyncPhase::Delete), 0);
    EXPECT_EQ(after.count(L"surplus.txt"), 1u);
    EXPECT_EQ(after.count(L"Sub\\gone.txt"), 1u);
  }
  ExpectNothingLostOrHalfCopied(before, after, Mirrored());
  ExpectDatesUnwritten(true);
  ExpectNextStartFinishesTheMirror();
}

INSTANTIATE_TEST_SUITE_P(Points, SmbServerStopTest, testing::ValuesIn(kServerStopCases),
                         [](const testing::TestParamInfo<ServerStopCase>& point) { return std::string(point.param.name); });

// The file that is cut short in the middle: one that replaces an old file goes through a staged
// copy, one new to the mirror is copied under its own name.
struct MidFileCase {
  const char* name;
  const char* oldBytes;        // of big.bin in the mirror before the run; nullptr: none
  const wchar_t* copyPattern;  // the name the copy writes
};
constexpr MidFileCase kMidFileCases[] = {
    {"replacing an old file", "the old big file", L"~kvela-copy-*.tmp"},
    {"new to the mirror", nullptr, L"big.bin"},
};

// The real client: the server goes while the one file to copy is half-way through. The day's check
// is done already and the administrator's marker asked for this update, so that the next start, with
// the server still down, has nothing but the mark to tell it that the mirror is unfinished: it must
// start from the network. Nothing else is to be done, so only the copy itself can tell that the run
// failed.
TEST_F(SmbFaultTest, ServerStoppedInTheMiddleOfAFile) {
  constexpr std::size_t kSize = 8 << 20;
  std::string big(kSize, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 9);
  ASSERT_TRUE(WriteFileBytes(served_ + L"\\big.bin", big));
  ASSERT_TRUE(WriteFileBytes(served_ + L"\\KvelaLocalUpdateRequire.txt", "15.12.2026 7:00:00\r\n"));
  for (const MidFileCase& c : kMidFileCases) {
    SCOPED_TRACE(c.name);
    ResetLocal();
    for (const auto& [path, bytes] : NetworkFiles()) {
      if (bytes != kFolder) MirrorFile(path);
    }
    if (c.oldBytes != nullptr) WriteLocal(L"big.bin", c.oldBytes);
    std::string ini = iniBefore_;
    ini.replace(ini.find("kvelaupdate=\r\ncheck=2020-01-01"), std::string("kvelaupdate=\r\ncheck=2020-01-01").size(),
                "kvelaupdate=14.12.2026 7:00:00\r\ncheck=" + Today());
    ASSERT_TRUE(WriteFileBytes(local_ + L"\\KvelaClient.ini", ini));
    const Tree before = TreeOf(bin_);

    ASSERT_TRUE(share_.StopWhenFileReaches(bin_, c.copyPattern, 256 << 10)) << share_.State();
    EXPECT_EQ(RunClient(), 1);
    ASSERT_TRUE(share_.AwaitStopped()) << "the copy ended before the server went: " << share_.State();

    // The old mirror is untouched and nothing half-copied stands anywhere.
    ExpectSameTree(TreeOf(bin_), before);
    EXPECT_NE(IniText().find("kvelaupdate=14.12.2026 7:00:00\r\n"), std::string::npos) << IniText();
    EXPECT_NE(IniText().find("\r\nunfinished="), std::string::npos) << IniText();

    // The server still down: the marker cannot be read, the day is checked, the main program is
    // there; the mark alone sends this start to the update, which fails, so the ERP starts from the
    // network.
    EXPECT_EQ(RunClient(), 1);
    ExpectSameTree(TreeOf(bin_), before);
    ExpectNextStartFinishesTheMirror();
    EXPECT_EQ(IniText().find("unfinished="), std::string::npos) << IniText();
  }
}

// The real client killed in the middle of a file's copy, as a power loss or a logoff that does not
// wait would end it: every old file is whole, no file in BIN carries its network file's time without
// its content, and the next start finishes the mirror and sweeps the staged copy that was left. A
// new file cut short stands under its own name, but never with the network file's time, so that no
// start takes it for whole (and the unfinished mark sends the next start to the update anyway).
TEST_F(SmbFaultTest, ClientKilledInTheMiddleOfAFile) {
  constexpr std::size_t kSize = 8 << 20;
  ASSERT_TRUE(WriteFileBytes(served_ + L"\\big.bin", std::string(kSize, 'b')));
  for (const MidFileCase& c : kMidFileCases) {
    SCOPED_TRACE(c.name);
    ResetLocal();
    LayOutdatedMirror();
    if (c.oldBytes != nullptr) WriteLocal(L"big.bin", c.oldBytes);
    const Tree before = TreeOf(bin_);
    // Armed beyond the file's size, the watcher only slows the share down, so that the copy is still
    // running when the test ends the client.
    ASSERT_TRUE(share_.StopWhenFileReaches(bin_, c.copyPattern, kSize + 1)) << share_.State();

    RunningProcess process = StartProgram({local_ + L"\\KvelaClient.exe", {L"/useerrorlevel"}, local_});
    ASSERT_TRUE(process.Started()) << process.StartError();
    const auto copiedSize = [&] {
      int64_t largest = -1;
      WIN32_FIND_DATAW data;
      const HANDLE find = FindFirstFileW((bin_ + L"\\" + c.copyPattern).c_str(), &data);
      if (find == INVALID_HANDLE_VALUE) return largest;
      do largest = std::max(largest, static_cast<int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
      while (FindNextFileW(find, &data));
      FindClose(find);
      return largest;
    };
    bool midway = false;
    while (!midway && WaitForSingleObject(process.Handle(), 2) == WAIT_TIMEOUT) midway = copiedSize() >= (256 << 10);
    ASSERT_TRUE(midway) << "the client ended before its copy was half-way";
    process.Terminate();
    (void)WaitUntilReleased(local_ + L"\\KvelaClient.exe");

    ExpectNoFileWithTheTimeButNotTheContent();
    EXPECT_NE(IniText().find("\r\nunfinished="), std::string::npos) << IniText();
    // What the kill may have cut short: a staged copy, and a file new to the mirror, which the check
    // above found without the network file's time. Every file that was there before is whole.
    Tree after = TreeOf(bin_);
    for (auto it = after.begin(); it != after.end();) {
      const std::wstring name = it->first.substr(it->first.rfind(L'\\') + 1);
      const bool cutShort = name.starts_with(L"~kvela-copy-") || before.count(it->first) == 0;
      it = cutShort ? after.erase(it) : std::next(it);
    }
    ExpectNothingLostOrHalfCopied(before, after, Mirrored());
    ExpectNextStartFinishesTheMirror();
  }
}

// The real client against a share that answers but refuses a subfolder, and against one that is
// down from the start.
TEST_F(SmbFaultTest, RefusedFolderOrServerDownDeletesNothing) {
  const std::wstring sub = folder_ + L"\\Sub";
  struct Case {
    const char* name;
    std::function<bool()> fault, heal;
    bool marked;
  };
  const Case cases[] = {
      {"a refused subfolder", [&] { return share_.Deny(denied_ = sub); },
       [&] { return share_.Allow(std::exchange(denied_, std::wstring())); }, true},
      {"the server down", [&] { return share_.Stop(); }, [&] { return share_.Start(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetLocal();
    LayOutdatedMirror();
    const Tree before = TreeOf(bin_);
    ASSERT_TRUE(c.fault()) << share_.State();
    EXPECT_EQ(RunClient(), 1);
    const Tree after = TreeOf(bin_);
    EXPECT_EQ(after.count(L"surplus.txt"), 1u);
    EXPECT_EQ(after.count(L"Sub\\gone.txt"), 1u);
    ExpectNothingLostOrHalfCopied(before, after, Mirrored());
    // A share down from the start shows nothing to change.
    ExpectDatesUnwritten(c.marked);
    ASSERT_TRUE(c.heal()) << share_.State();
    ExpectNextStartFinishesTheMirror();
  }
}

// A skip list that the share lists but refuses to read is a failed read of the share: taken for an
// empty one it would let the run delete the workstation's own files in the folders it skips.
TEST_F(SmbFaultTest, UnreadableSkipListChangesNothing) {
  const std::wstring skipList = folder_ + L"\\KvelaLocalUpdateSkip.txt";
  ASSERT_TRUE(WriteFileBytes(served_ + L"\\KvelaLocalUpdateSkip.txt", "Sub\r\n"));
  LayOutdatedMirror();
  WriteLocal(L"Sub\\mine.txt", "the workstation's own, in a skipped folder");
  const Tree before = TreeOf(bin_);
  ASSERT_TRUE(share_.Deny(denied_ = skipList)) << share_.State();
  EXPECT_EQ(RunClient(), 1);
  EXPECT_EQ(TreeOf(bin_), before);
  EXPECT_EQ(IniText(), iniBefore_);
  const std::string log = ReadFileBytes(local_ + L"\\KvelaClient.log").value_or("");
  EXPECT_NE(log.find("Network file unreadable: \"" + Ansi(share_.Unc(skipList)) + "\" <> \""), std::string::npos) << log;

  ASSERT_TRUE(share_.Allow(std::exchange(denied_, std::wstring()))) << share_.State();
  EXPECT_EQ(RunClient(), 0);
  EXPECT_EQ(ReadFileBytes(bin_ + L"\\Sub\\mine.txt"),
            std::optional<std::string>("the workstation's own, in a skipped folder"));
  EXPECT_NE(IniText().find("\r\ncheck=" + Today() + "\r\n"), std::string::npos) << IniText();
}

}  // namespace
