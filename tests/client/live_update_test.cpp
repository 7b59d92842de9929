// The hand-over in a workstation folder in memory: every process of it runs LiveUpdateStartup on
// the same files, a process that goes on normally ends with the code of the entry sequence, and a
// running program's file can be renamed but not replaced or deleted, as on Windows.
#include "client/live_update.h"
#include "client/live_update_files.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/memory_file_store.h"
#include "support/small_program.h"
#include "system/text_lines.h"

namespace {

const std::string Exe = "C:\\Kvela\\KvelaClient.exe";
const std::string Upd = "C:\\Kvela\\KvelaClient.~~UPD~~";
const std::string Doit = "C:\\Kvela\\KvelaClient.UPD_DOIT";
const std::string Aside = "C:\\Kvela\\KvelaClient.UPD_OLD";
const std::string Log = "C:\\Kvela\\KvelaClient.log";
const std::string Stamp = "15.12.2026 09:30:05 | ";

// How a program reads its command line back (the C runtime's rules for quotes and backslashes).
std::vector<std::string> ReadArguments(const std::string& text) {
  std::vector<std::string> arguments;
  size_t i = 0;
  const auto blank = [&text](size_t at) { return text[at] == ' ' || text[at] == '\t'; };
  for (;;) {
    while (i < text.size() && blank(i)) ++i;
    if (i >= text.size()) return arguments;
    std::string argument;
    bool quoted = false;
    while (i < text.size() && (quoted || !blank(i))) {
      size_t backslashes = 0;
      while (i < text.size() && text[i] == '\\') ++backslashes, ++i;
      if (i < text.size() && text[i] == '"') {
        argument.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) argument += '"';
        else quoted = !quoted;
        ++i;
      } else {
        argument.append(backslashes, '\\');
        if (i < text.size() && (quoted || !blank(i))) argument += text[i++];
      }
    }
    arguments.push_back(argument);
  }
}

struct Workstation {
  MemoryFileStore store;
  std::map<int, std::string> running;                // process → the file its image is mapped from
  std::map<std::string, unsigned long> heldUntil;    // held open without sharing until this clock reading
  std::set<std::pair<std::string, std::string>> failingRenames;
  std::set<std::string> failingStarts;
  std::set<size_t> killedAtStart;                    // the n-th start (from 1) is killed at once
  std::map<std::string, int> claims;                 // claim name → the process holding it
  unsigned long clock = 0;                           // milliseconds slept
  unsigned long entrySequenceCode = 0;               // what a process that goes on normally ends with
  std::vector<std::string> starts;                   // "program | parameters | folder"
  std::vector<std::string> wentOn;                   // "image | argument | ..." of processes that went on
  int nextId = 1;

  bool Held(const std::string& path) const {
    const auto it = heldUntil.find(path);
    return it != heldUntil.end() && clock < it->second;
  }
  bool Running(const std::string& path) const {
    for (const auto& process : running)
      if (process.second == path) return true;
    return false;
  }
  bool Has(const std::string& path) const { return store.Has(path); }
  std::string Bytes(const std::string& path) const { return store.Bytes(path); }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& file : store.Files) names.insert(file.first);
    return names;
  }
  std::vector<std::string> LogTexts() const { return SplitLines(store.Bytes(Log)); }

  unsigned long Run(const std::string& program, const std::vector<std::string>& arguments);
};

class FakeProcess final : public ILiveUpdatePlatform {
public:
  FakeProcess(Workstation& w, int id, std::string own, std::vector<std::string> arguments)
      : W(w), Id(id), Own(std::move(own)), Args(std::move(arguments)) {}

  std::string OwnProgramPath() override { return Own; }
  std::vector<std::string> Arguments() override { return Args; }
  IFileStore& Files() override { return W.store; }
  TLocalTime Now() override { return TLocalTime{2026, 12, 15, 9, 30, 5, 0}; }
  bool FileExists(const std::string& path) override { return W.Has(path); }
  bool RenameFile(const std::string& from, const std::string& to, bool replaceExisting) override {
    if (!W.Has(from) || W.Held(from) || W.failingRenames.count({from, to}) != 0) return false;
    if (W.Has(to) && (!replaceExisting || W.Running(to) || W.Held(to))) return false;
    W.store.Files[to] = W.store.Files[from];
    W.store.Files.erase(from);
    for (auto& process : W.running)
      if (process.second == from) process.second = to;
    return true;
  }
  bool RemoveFile(const std::string& path) override {
    if (!W.Has(path) || W.Running(path) || W.Held(path)) return false;
    W.store.Files.erase(path);
    return true;
  }
  std::optional<unsigned long> RunAndWait(const std::string& program, const std::string& parameters,
                                          const std::string& folder) override {
    W.starts.push_back(program + " | " + parameters + " | " + folder);
    if (!W.Has(program) || W.failingStarts.count(program) != 0) return std::nullopt;
    if (W.killedAtStart.count(W.starts.size()) != 0) return 1ul;  // what a killed process ends with
    return W.Run(program, ReadArguments(parameters));
  }
  void Sleep(unsigned long milliseconds) override { W.clock += milliseconds; }
  bool ClaimSwap(const std::string& name) override {
    const auto it = W.claims.find(name);
    if (it != W.claims.end() && W.running.count(it->second) != 0) return false;
    W.claims[name] = Id;
    return true;
  }

private:
  Workstation& W;
  int Id;
  std::string Own;
  std::vector<std::string> Args;
};

unsigned long Workstation::Run(const std::string& program, const std::vector<std::string>& arguments) {
  const int id = nextId++;
  running[id] = program;
  const std::string image = store.Bytes(program);
  FakeProcess process(*this, id, program, arguments);
  const std::optional<unsigned long> code = LiveUpdateStartup(process);
  if (!code) {
    std::string record = image;
    for (const std::string& argument : arguments) record += " | " + argument;
    wentOn.push_back(record);
  }
  running.erase(id);
  return code ? *code : entrySequenceCode;
}

const std::string Old = SmallProgram("old version");
const std::string New = SmallProgram("new version");

class LiveUpdateTest : public testing::Test {
protected:
  void SetUp() override { w.store.Files[Exe] = Old; }
  Workstation w;
};

TEST_F(LiveUpdateTest, WithoutUpdateNothingHappens) {
  w.entrySequenceCode = 2;
  EXPECT_EQ(w.Run(Exe, {"/edit"}), 2u);
  EXPECT_EQ(w.wentOn, std::vector<std::string>{Old + " | /edit"});
  EXPECT_EQ(w.starts, std::vector<std::string>{});
  EXPECT_EQ(w.Names(), std::set<std::string>{Exe});
  EXPECT_EQ(w.clock, 0u);
}

TEST_F(LiveUpdateTest, ThreeHandOversInstallTheNewVersionAndPassItsExitCodeBack) {
  w.store.Files[Upd] = New;
  w.entrySequenceCode = 1;  // the new program's decision: start from the network
  EXPECT_EQ(w.Run(Exe, {"/useerrorlevel", "C:\\My Folder"}), 1u);

  EXPECT_EQ(w.starts, (std::vector<std::string>{
                          Doit + " | /useerrorlevel \"C:\\My Folder\" | C:\\Kvela",
                          Exe + " | /afterliveupdate /useerrorlevel \"C:\\My Folder\" | C:\\Kvela"}));
  // Only the new program went on, once, with the caller's arguments.
  EXPECT_EQ(w.wentOn, std::vector<std::string>{New + " | /afterliveupdate | /useerrorlevel | C:\\My Folder"});
  EXPECT_EQ(w.Bytes(Exe), New);
  EXPECT_EQ(w.LogTexts(), std::vector<std::string>{Stamp + "Live Update installed: \"" + Exe + "\""});
  EXPECT_EQ(w.clock, 0u) << "nobody waited";
  // The old program's file was still in use while the new program ran; the next start removes it.
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Log, Aside}));
  EXPECT_EQ(w.Run(Exe, {}), 1u);
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Log}));
  EXPECT_EQ(w.starts.size(), 2u);
}

TEST_F(LiveUpdateTest, OnlyAWholeProgramThatNobodyWritesIsTaken) {
  struct Case {
    const char* name;
    std::string bytes;
    bool beingWritten;
    std::string log;
  };
  std::string x86 = New;
  x86[0x84] = '\x4C';
  x86[0x85] = '\x01';
  const Case cases[] = {
      {"cut short", New.substr(0, 0x500), false, "Live Update refused, file incomplete: \"" + Upd + "\""},
      {"still being written", New, true, "Live Update waits, file in use: \"" + Upd + "\""},
      {"no program", "new version, see the notes", false, "Live Update refused, not a program: \"" + Upd + "\""},
      {"32-bit program", x86, false, "Live Update refused, not an x64 program: \"" + Upd + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation fresh;
    fresh.store.Files[Exe] = Old;
    fresh.store.Files[Upd] = c.bytes;
    if (c.beingWritten) fresh.store.UnreadablePaths.insert(Upd);
    EXPECT_EQ(fresh.Run(Exe, {"/useerrorlevel"}), 0u);
    EXPECT_EQ(fresh.starts, std::vector<std::string>{});
    EXPECT_EQ(fresh.wentOn, std::vector<std::string>{Old + " | /useerrorlevel"});
    EXPECT_EQ(fresh.Bytes(Exe), Old);
    EXPECT_EQ(fresh.Bytes(Upd), c.bytes) << "left where it is";
    EXPECT_EQ(fresh.LogTexts(), std::vector<std::string>{Stamp + c.log});
  }
}

TEST_F(LiveUpdateTest, ProgramFileHeldBeyondTheWaitKeepsTheOldVersionAndTheUpdatePending) {
  w.store.Files[Upd] = New;
  w.heldUntil[Exe] = 1000000;
  EXPECT_EQ(w.Run(Exe, {"/useerrorlevel"}), 0u);
  EXPECT_EQ(w.wentOn, std::vector<std::string>{Old + " | /useerrorlevel"}) << "the old program went on";
  EXPECT_EQ(w.Bytes(Exe), Old);
  EXPECT_EQ(w.Bytes(Doit), New) << "the clean-up keeps a swap copy that was never installed";
  EXPECT_FALSE(w.Has(Upd));
  EXPECT_EQ(w.clock, 19000u) << "20 attempts a second apart";
  EXPECT_EQ(w.LogTexts(), std::vector<std::string>{Stamp + "Live Update postponed, program file in use: \"" + Exe + "\""});

  // Released: the next start installs the waiting swap copy.
  w.heldUntil.clear();
  EXPECT_EQ(w.Run(Exe, {}), 0u);
  EXPECT_EQ(w.Bytes(Exe), New);
  EXPECT_EQ(w.wentOn.back(), New + " | /afterliveupdate");
  EXPECT_EQ(w.Run(Exe, {}), 0u);
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Log}));
}

TEST_F(LiveUpdateTest, ProgramFileHeldBrieflyIsWaitedFor) {
  w.store.Files[Upd] = New;
  w.heldUntil[Exe] = 3000;
  EXPECT_EQ(w.Run(Exe, {}), 0u);
  EXPECT_EQ(w.Bytes(Exe), New);
  EXPECT_EQ(w.wentOn, std::vector<std::string>{New + " | /afterliveupdate"});
  EXPECT_EQ(w.clock, 3000u);
}

TEST_F(LiveUpdateTest, AFailedStepLeavesTheOldProgramInPlaceAndTheUpdateForLater) {
  struct Case {
    const char* name;
    std::pair<std::string, std::string> failingRename;
    std::string failingStart;
    std::set<std::string> names;  // afterwards
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"update not renamed", {Upd, Doit}, "", {Exe, Log, Upd},
       {"Live Update failed, cannot rename: \"" + Upd + "\" <> \"" + Doit + "\""}},
      {"swap copy not started", {}, Doit, {Exe, Log, Doit},
       {"Live Update failed, cannot start: \"" + Doit + "\""}},
      {"swap copy not moved into place", {Doit, Exe}, "", {Exe, Log, Doit},
       {"Live Update failed, cannot rename: \"" + Doit + "\" <> \"" + Exe + "\"",
        "Live Update failed, old program put back: \"" + Exe + "\""}},
      {"new program not started", {}, Exe, {Exe, Log, Doit},
       {"Live Update installed: \"" + Exe + "\"", "Live Update undone, new program did not start: \"" + Exe + "\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation fresh;
    fresh.store.Files[Exe] = Old;
    fresh.store.Files[Upd] = New;
    if (!c.failingRename.first.empty()) fresh.failingRenames.insert(c.failingRename);
    if (!c.failingStart.empty()) fresh.failingStarts.insert(c.failingStart);
    EXPECT_EQ(fresh.Run(Exe, {"/useerrorlevel"}), 0u);
    EXPECT_EQ(fresh.wentOn, std::vector<std::string>{Old + " | /useerrorlevel"});
    EXPECT_EQ(fresh.Bytes(Exe), Old);
    EXPECT_EQ(fresh.Names(), c.names);
    std::vector<std::string> log;
    for (const std::string& text : c.log) log.push_back(Stamp + text);
    EXPECT_EQ(fresh.LogTexts(), log);

    // Once the fault is gone, the next start installs the new version.
    fresh.failingRenames.clear();
    fresh.failingStarts.clear();
    (void)fresh.Run(Exe, {});
    EXPECT_EQ(fresh.Bytes(Exe), New);
  }
}

TEST_F(LiveUpdateTest, ANewerUpdateReplacesAWaitingSwapCopy) {
  w.store.Files[Doit] = SmallProgram("first new version");
  w.store.Files[Upd] = New;
  EXPECT_EQ(w.Run(Exe, {}), 0u);
  EXPECT_EQ(w.wentOn, std::vector<std::string>{New + " | /afterliveupdate"});
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Log, Aside}));
}

TEST_F(LiveUpdateTest, AProcessKilledAfterAHandOverLeavesAProgramThatFinishesTheJob) {
  for (size_t killed : {1u, 2u}) {
    SCOPED_TRACE(killed == 1 ? "swap copy killed" : "new program killed");
    Workstation fresh;
    fresh.store.Files[Exe] = Old;
    fresh.store.Files[Upd] = New;
    fresh.killedAtStart.insert(killed);
    EXPECT_EQ(fresh.Run(Exe, {}), 1u) << "the killed process's code reaches the caller";
    EXPECT_EQ(fresh.Bytes(Exe), killed == 1 ? Old : New);
    EXPECT_EQ(fresh.wentOn, std::vector<std::string>{});
    // The next start ends with the new version in place and nothing of the swap left.
    fresh.killedAtStart.clear();
    EXPECT_EQ(fresh.Run(Exe, {}), 0u);
    EXPECT_EQ(fresh.Bytes(Exe), New);
    EXPECT_EQ(fresh.wentOn.back().substr(0, New.size()), New);
    (void)fresh.Run(Exe, {});
    EXPECT_EQ(fresh.Names(), (std::set<std::string>{Exe, Log}));
  }
}

TEST_F(LiveUpdateTest, ASecondStartDuringTheHandOverLeavesItToTheFirst) {
  // The first start's swap copy waits for the program file; meanwhile the user starts again.
  w.store.Files[Doit] = New;
  w.heldUntil[Exe] = 1000000;
  w.running[100] = Exe;   // the first old program
  w.running[101] = Doit;  // its swap copy, holding the claim
  w.claims[SwapClaimName(Exe)] = 101;
  EXPECT_EQ(w.Run(Exe, {}), 0u);
  EXPECT_EQ(w.starts, std::vector<std::string>{Doit + " |  | C:\\Kvela"});
  EXPECT_EQ(w.wentOn, std::vector<std::string>{Old}) << "the second start went on with the old version";
  EXPECT_EQ(w.clock, 0u) << "without waiting";
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Doit}));
}

TEST_F(LiveUpdateTest, TheNewProgramTakesNoFurtherUpdateButCleansUp) {
  w.store.Files[Upd] = New;
  w.store.Files[Aside] = SmallProgram("older");
  EXPECT_EQ(w.Run(Exe, {"/AfterLiveUpdate"}), 0u);
  EXPECT_EQ(w.starts, std::vector<std::string>{});
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Upd}));
}

TEST_F(LiveUpdateTest, SwapCopyInAnyLetterCaseInstallsItself) {
  const std::string lower = "C:\\Kvela\\KvelaClient.upd_doit";
  w.store.Files[lower] = New;
  EXPECT_EQ(w.Run(lower, {"/edit"}), 0u);
  EXPECT_EQ(w.starts, std::vector<std::string>{Exe + " | /afterliveupdate /edit | C:\\Kvela"});
  EXPECT_EQ(w.Bytes(Exe), New);
  EXPECT_FALSE(w.Has(lower));

  // With no program file at all the swap copy simply takes the empty place.
  Workstation empty;
  empty.store.Files[Doit] = New;
  EXPECT_EQ(empty.Run(Doit, {}), 0u);
  EXPECT_EQ(empty.Names(), (std::set<std::string>{Exe, Log}));
  EXPECT_EQ(empty.Bytes(Exe), New);
}

}  // namespace
