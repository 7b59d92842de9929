// The hand-over in a workstation folder in memory: every process of it runs LiveUpdateStartup on
// the same files, a process that goes on normally ends with the code of the entry sequence, and a
// running program's file can be renamed but not replaced or deleted, as on Windows. A process can
// crash at its start or in its entry sequence, or be killed before any of its file changes.
#include "client/liveupdate/live_update.h"
#include "client/liveupdate/live_update_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/memory_file_store.h"
#include "support/small_program.h"
#include "text/text_lines.h"

namespace {

const std::string Exe = "C:\\Kvela\\KvelaClient.exe";
const std::string Upd = "C:\\Kvela\\KvelaClient.~~UPD~~";
const std::string Doit = "C:\\Kvela\\KvelaClient.UPD_DOIT";
const std::string Aside = "C:\\Kvela\\KvelaClient.UPD_OLD";
const std::string Bad = "C:\\Kvela\\KvelaClient.UPD_BAD";
const std::string Log = "C:\\Kvela\\KvelaClient.log";
const std::string Stamp = "15.12.2026 09:30:05 | ";

// The code of a process that crashed (an access violation), and of one killed from outside (the
// task manager's code, and what a parent sees of a process whose Wine host was killed).
constexpr unsigned long CrashCode = 0xC0000005;
constexpr unsigned long TaskManagerCode = 1;
constexpr unsigned long HostKillCode = 0;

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

// A process that ends at once, from outside: no destructor of the program's own runs on its behalf.
struct Killed {};

// A process as the fake runs it: its image (the bytes it was started from) and its arguments.
struct Process {
  std::string image;
  std::vector<std::string> arguments;
  bool Has(const std::string& argument) const {
    for (const std::string& a : arguments)
      if (a == argument) return true;
    return false;
  }
};

struct Workstation {
  MemoryFileStore store;
  std::map<int, std::string> running;                // process → the file its image is mapped from
  std::map<std::string, unsigned long> heldUntil;    // held open without sharing until this clock reading
  std::set<std::string> readOnly;                    // files with the read-only attribute
  std::set<std::string> undeletable;                 // refused whatever the attributes (no rights)
  std::set<std::pair<std::string, std::string>> failingRenames;
  std::set<std::string> failingStarts;
  std::map<std::string, int> claims;                 // claim name → the process holding it
  std::set<std::string> signals;                     // ready signals made, by token
  std::set<std::string> setSignals;                  // those that were set
  int nextSignal = 1;
  unsigned long clock = 0;                           // milliseconds slept
  unsigned long entrySequenceCode = 0;               // what a process that goes on normally ends with
  std::vector<std::string> starts;                   // "program | parameters | folder"
  std::vector<std::string> wentOn;                   // "image | argument | ..." of processes that went on
  int nextId = 1;

  // Faults of the processes to come: a code to end with at once (a crash, a kill), or at the end of
  // the entry sequence instead of its own code (a crash, a kill, a code that is not the program's).
  std::function<std::optional<unsigned long>(const Process&)> endsAtStart = [](const Process&) {
    return std::optional<unsigned long>();
  };
  std::function<std::optional<unsigned long>(const Process&)> endsInEntrySequence = [](const Process&) {
    return std::optional<unsigned long>();
  };
  // The process with this id is killed before its n-th file change (a rename or a deletion), or
  // before it starts a child, ending with killCode.
  std::map<int, int> killBeforeChange;
  std::set<int> killBeforeStartingChild;
  unsigned long killCode = TaskManagerCode;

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
  TReadResult CheckProgram(const std::string& path, TProgramImage& image) override {
    std::string bytes;
    const TReadResult result = W.store.ReadAll(path, bytes);
    if (result == TReadResult::Ok) image = CheckProgramImage(bytes);
    return result;
  }
  TFileStep RenameFile(const std::string& from, const std::string& to, bool replaceExisting) override {
    Change();
    if (!W.Has(from) || W.failingRenames.count({from, to}) != 0) return TFileStep::Refused;
    if (W.Held(from) || W.Held(to)) return TFileStep::Busy;
    if (W.Has(to) &&
        (!replaceExisting || W.Running(to) || W.readOnly.count(to) != 0 || W.undeletable.count(to) != 0))
      return TFileStep::Refused;
    W.store.Files[to] = W.store.Files[from];
    W.store.Files.erase(from);
    // The attribute belongs to the file, not to its name.
    W.readOnly.erase(to);
    if (W.readOnly.erase(from) != 0) W.readOnly.insert(to);
    for (auto& process : W.running)
      if (process.second == from) process.second = to;
    return TFileStep::Done;
  }
  TFileStep RemoveFile(const std::string& path) override {
    Change();
    if (W.Held(path)) return TFileStep::Busy;
    if (!W.Has(path) || W.Running(path) || W.readOnly.count(path) != 0 || W.undeletable.count(path) != 0)
      return TFileStep::Refused;
    W.store.Files.erase(path);
    return TFileStep::Done;
  }
  void ClearReadOnly(const std::string& path) override { W.readOnly.erase(path); }
  std::string CreateReadySignal() override {
    const std::string token = "S" + std::to_string(W.nextSignal++);
    W.signals.insert(token);
    return token;
  }
  bool ReadySignalled(const std::string& token) override { return W.setSignals.count(token) != 0; }
  void SignalReady(const std::string& token) override {
    if (W.signals.count(token) != 0) W.setSignals.insert(token);
  }
  std::optional<unsigned long> RunAndWait(const std::string& program, const std::string& parameters,
                                          const std::string& folder) override {
    if (W.killBeforeStartingChild.count(Id) != 0) throw Killed{};
    W.starts.push_back(program + " | " + parameters + " | " + folder);
    if (!W.Has(program) || W.failingStarts.count(program) != 0) return std::nullopt;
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
  void Change() {
    const auto it = W.killBeforeChange.find(Id);
    if (it != W.killBeforeChange.end() && --it->second == 0) throw Killed{};
  }

  Workstation& W;
  int Id;
  std::string Own;
  std::vector<std::string> Args;
};

unsigned long Workstation::Run(const std::string& program, const std::vector<std::string>& arguments) {
  const int id = nextId++;
  const Process started{store.Bytes(program), arguments};
  if (const auto code = endsAtStart(started)) return *code;
  running[id] = program;
  FakeProcess process(*this, id, program, arguments);
  std::optional<unsigned long> code;
  try {
    code = LiveUpdateStartup(process);
    if (!code) {
      std::string record = started.image;
      for (const std::string& argument : arguments) record += " | " + argument;
      wentOn.push_back(record);
      code = endsInEntrySequence(started);
      // The program's entry, as the program runs it: only a start that ended normally goes on.
      if (!code) {
        LiveUpdateAfterStart(process);
        code = entrySequenceCode;
      }
    }
  } catch (const Killed&) {
    code = killCode;
  }
  running.erase(id);
  return *code;
}

const std::string Old = SmallProgram("old version");
const std::string New = SmallProgram("new version");

std::vector<std::string> Stamped(const std::vector<std::string>& texts) {
  std::vector<std::string> lines;
  for (const std::string& text : texts) lines.push_back(Stamp + text);
  return lines;
}

std::string Q(const std::string& path) { return "\"" + path + "\""; }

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

  // Each child is given a signal of its own to set once its start-up step is done.
  EXPECT_EQ(w.starts, (std::vector<std::string>{
                          Doit + " | /liveupdateready:S1 /useerrorlevel \"C:\\My Folder\" | C:\\Kvela",
                          Exe + " | /afterliveupdate /liveupdateready:S2 /useerrorlevel \"C:\\My Folder\" | C:\\Kvela"}));
  EXPECT_EQ(w.setSignals, (std::set<std::string>{"S1", "S2"}));
  // Only the new program went on, once, with the caller's arguments.
  EXPECT_EQ(w.wentOn, std::vector<std::string>{New + " | /afterliveupdate | /liveupdateready:S2 | /useerrorlevel | C:\\My Folder"});
  EXPECT_EQ(w.Bytes(Exe), New);
  EXPECT_EQ(w.LogTexts(), Stamped({"Live Update installed: " + Q(Exe)}));
  EXPECT_EQ(w.clock, 0u) << "nobody waited";
  // The previous program stays until the new one has completed a start of its own: the hand-over's
  // start does not count, its old program still runs from that file.
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Log, Aside}));
  EXPECT_EQ(w.Run(Exe, {}), 1u);
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Log}));
  EXPECT_EQ(w.starts.size(), 2u);
  EXPECT_EQ(w.LogTexts().back(), Stamp + "Live Update removed the previous program: " + Q(Aside));
}

// When a started program ends on its own: never, or with a code.
using Ends = std::function<std::optional<unsigned long>(const Process&)>;

// A new version that fails in one way: where it ends, and what the log then says.
struct FailingVersionCase {
  const char* name;
  Ends atStart, inEntrySequence;
  std::vector<std::string> log;
};

std::vector<FailingVersionCase> FailingVersionCases() {
  const auto never = [](const Process&) { return std::optional<unsigned long>(); };
  const auto asNewProgram = [](unsigned long code) -> Ends {
    return [code](const Process& p) {
      return p.image == New && p.Has("/afterliveupdate") ? std::optional<unsigned long>(code) : std::nullopt;
    };
  };
  const std::vector<std::string> swapped = {"Live Update installed: " + Q(Exe)};
  const std::vector<std::string> undone = {"Live Update set aside: " + Q(Exe) + " as " + Q(Bad),
                                           "Live Update failed, old program put back: " + Q(Exe)};
  return {
      {"crashes at once as the swap copy",
       [](const Process& p) { return p.image == New ? std::optional<unsigned long>(CrashCode) : std::nullopt; },
       never,
       {"Live Update refused: " + Q(Doit) + " ended with exit code 0xC0000005 before its start-up was done",
        "Live Update set aside: " + Q(Doit) + " as " + Q(Bad)}},
      {"crashes at once as the new program", asNewProgram(CrashCode), never,
       {swapped[0], "Live Update refused: " + Q(Exe) + " ended with exit code 0xC0000005 before its start-up was done",
        undone[0], undone[1]}},
      {"crashes in the new program's entry sequence", never, asNewProgram(CrashCode),
       {swapped[0], "Live Update refused: " + Q(Exe) + " ended with exit code 0xC0000005", undone[0], undone[1]}},
      {"ends with a code that is not the program's", never, asNewProgram(3),
       {swapped[0], "Live Update refused: " + Q(Exe) + " ended with exit code 3", undone[0], undone[1]}},
  };
}

// A new version that cannot run: the ERP still starts (the old program makes the decision), the
// old program is in place, the new one is set aside for good and the next start tries nothing.
TEST_F(LiveUpdateTest, ANewVersionThatFailsIsSetAsideAndTheOldProgramGoesOn) {
  for (const FailingVersionCase& c : FailingVersionCases()) {
    SCOPED_TRACE(c.name);
    Workstation f;
    f.store.Files[Exe] = Old;
    f.store.Files[Upd] = New;
    f.store.Files[Bad] = SmallProgram("an older failure");
    f.readOnly.insert(Bad);
    f.endsAtStart = c.atStart;
    f.endsInEntrySequence = c.inEntrySequence;
    f.entrySequenceCode = 1;
    EXPECT_EQ(f.Run(Exe, {"/useerrorlevel"}), 1u) << "the old program's own decision";
    EXPECT_EQ(f.wentOn.back(), Old + " | /useerrorlevel");
    EXPECT_EQ(f.Bytes(Exe), Old);
    EXPECT_EQ(f.Bytes(Bad), New);
    EXPECT_EQ(f.Names(), (std::set<std::string>{Exe, Bad, Log}));
    EXPECT_EQ(f.LogTexts(), Stamped(c.log));
    EXPECT_EQ(f.clock, 0u);

    // The set-aside file is never taken again.
    const size_t starts = f.starts.size();
    EXPECT_EQ(f.Run(Exe, {"/useerrorlevel"}), 1u);
    EXPECT_EQ(f.starts.size(), starts);
    EXPECT_EQ(f.wentOn.back(), Old + " | /useerrorlevel");
    // A new update file is.
    const std::string fixed = SmallProgram("fixed version");
    f.store.Files[Upd] = fixed;
    (void)f.Run(Exe, {});
    EXPECT_EQ(f.Bytes(Exe), fixed);
  }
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
      {"cut short", New.substr(0, 0x500), false, "Live Update refused, file incomplete: " + Q(Upd)},
      {"still being written", New, true, "Live Update waits, file in use: " + Q(Upd)},
      {"no program", "new version, see the notes", false, "Live Update refused, not a program: " + Q(Upd)},
      {"32-bit program", x86, false, "Live Update refused, not an x64 program: " + Q(Upd)},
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

TEST_F(LiveUpdateTest, AnUpdateThatNoPathCouldStartIsRefused) {
  // 241 characters of folder: the swap copy's path has 264, more than a program path may have.
  const std::string folder = "C:\\" + std::string(238, 'k');
  Workstation deep;
  deep.store.Files[folder + "\\KvelaClient.exe"] = Old;
  deep.store.Files[folder + "\\KvelaClient.~~UPD~~"] = New;
  EXPECT_EQ(deep.Run(folder + "\\KvelaClient.exe", {}), 0u);
  EXPECT_EQ(deep.starts, std::vector<std::string>{});
  EXPECT_TRUE(deep.Has(folder + "\\KvelaClient.~~UPD~~"));
  EXPECT_EQ(SplitLines(deep.Bytes(folder + "\\KvelaClient.log")),
            Stamped({"Live Update refused, path longer than 255 characters: " + Q(folder + "\\KvelaClient.~~UPD~~")}));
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
  EXPECT_EQ(w.LogTexts(), Stamped({"Live Update postponed, program file in use: " + Q(Exe)}));

  // Released: the next start installs the waiting swap copy.
  w.heldUntil.clear();
  EXPECT_EQ(w.Run(Exe, {}), 0u);
  EXPECT_EQ(w.Bytes(Exe), New);
  EXPECT_EQ(w.wentOn.back(), New + " | /afterliveupdate | /liveupdateready:S3");
  EXPECT_EQ(w.Run(Exe, {}), 0u);
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Log}));
}

TEST_F(LiveUpdateTest, ProgramFileHeldBrieflyIsWaitedFor) {
  w.store.Files[Upd] = New;
  w.heldUntil[Exe] = 3000;
  EXPECT_EQ(w.Run(Exe, {}), 0u);
  EXPECT_EQ(w.Bytes(Exe), New);
  EXPECT_EQ(w.wentOn, std::vector<std::string>{New + " | /afterliveupdate | /liveupdateready:S2"});
  EXPECT_EQ(w.clock, 3000u);
}

// A read-only attribute travels with a renamed file: a read-only program file becomes a read-only
// previous program. Neither may cost a wait or keep a later update out.
TEST_F(LiveUpdateTest, ReadOnlyFilesNeitherWaitNorBlock) {
  struct Case {
    const char* name;
    std::set<std::string> readOnly;
  };
  const Case cases[] = {
      {"read-only program file", {Exe}},
      {"read-only previous program left beside it", {Aside}},
      {"read-only waiting swap copy", {Doit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation f;
    f.store.Files[Exe] = Old;
    f.store.Files[Aside] = SmallProgram("older");
    f.store.Files[Doit] = SmallProgram("waiting");
    f.store.Files[Upd] = New;
    f.readOnly = c.readOnly;
    EXPECT_EQ(f.Run(Exe, {}), 0u);
    EXPECT_EQ(f.Bytes(Exe), New);
    EXPECT_EQ(f.Bytes(Aside), Old);
    // The next start removes the previous program; the next update goes in without a wait.
    EXPECT_EQ(f.Run(Exe, {}), 0u);
    EXPECT_FALSE(f.Has(Aside));
    const std::string newer = SmallProgram("newer version");
    f.store.Files[Upd] = newer;
    EXPECT_EQ(f.Run(Exe, {}), 0u);
    EXPECT_EQ(f.Bytes(Exe), newer);
    EXPECT_EQ(f.clock, 0u);
  }
}

// A file that stays refused when its attribute is cleared (no rights to it): a refusal is final,
// nobody waits for it, and the log says what is left.
TEST_F(LiveUpdateTest, ARefusalIsFinalAndCostsNoWait) {
  w.store.Files[Aside] = SmallProgram("older");
  w.undeletable.insert(Aside);
  w.store.Files[Upd] = New;
  EXPECT_EQ(w.Run(Exe, {"/useerrorlevel"}), 0u);
  EXPECT_EQ(w.clock, 0u);
  EXPECT_EQ(w.Bytes(Exe), Old);
  EXPECT_EQ(w.Bytes(Doit), New) << "waits for a later start";
  EXPECT_EQ(w.LogTexts(), Stamped({"Live Update postponed, program file in use: " + Q(Exe),
                                   "Live Update cannot remove the previous program: " + Q(Aside)}));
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
       {"Live Update failed, cannot rename: " + Q(Upd) + " <> " + Q(Doit)}},
      {"swap copy not started", {}, Doit, {Exe, Log, Doit}, {"Live Update failed, cannot start: " + Q(Doit)}},
      {"swap copy not moved into place", {Doit, Exe}, "", {Exe, Log, Doit},
       {"Live Update failed, cannot rename: " + Q(Doit) + " <> " + Q(Exe),
        "Live Update failed, old program put back: " + Q(Exe)}},
      {"new program not started", {}, Exe, {Exe, Log, Doit},
       {"Live Update installed: " + Q(Exe), "Live Update undone, new program did not start: " + Q(Exe)}},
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
    EXPECT_EQ(fresh.LogTexts(), Stamped(c.log));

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
  EXPECT_EQ(w.wentOn, std::vector<std::string>{New + " | /afterliveupdate | /liveupdateready:S2"});
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Log, Aside}));
}

// Processes of the hand-over killed at every point: the one waiting for the killed one finds a
// program file in place, sets the new version aside and goes on with its own decision.
TEST_F(LiveUpdateTest, AKilledProcessLeavesAWorkingProgramAndARealDecision) {
  struct Case {
    const char* name;
    std::function<void(Workstation&)> kill;
    std::vector<std::string> log;
  };
  const std::string refusedSwap =
      "Live Update refused: " + Q(Doit) + " ended with exit code 1 before its start-up was done";
  const Case cases[] = {
      {"swap copy killed at its start",
       [](Workstation& f) {
         f.endsAtStart = [](const Process& p) {
           return p.image == New && !p.Has("/afterliveupdate") ? std::optional<unsigned long>(TaskManagerCode)
                                                                : std::nullopt;
         };
       },
       {refusedSwap, "Live Update set aside: " + Q(Doit) + " as " + Q(Bad)}},
      {"swap copy killed between its two renames", [](Workstation& f) { f.killBeforeChange[2] = 2; },
       {refusedSwap, "Live Update set aside: " + Q(Doit) + " as " + Q(Bad),
        "Live Update repaired the missing program file: " + Q(Aside) + " renamed to " + Q(Exe)}},
      {"swap copy killed after both renames", [](Workstation& f) { f.killBeforeStartingChild.insert(2); },
       {"Live Update installed: " + Q(Exe), refusedSwap, "Live Update set aside: " + Q(Exe) + " as " + Q(Bad),
        "Live Update failed, old program put back: " + Q(Exe)}},
      {"new program killed at its start",
       [](Workstation& f) {
         f.endsAtStart = [](const Process& p) {
           return p.Has("/afterliveupdate") ? std::optional<unsigned long>(TaskManagerCode) : std::nullopt;
         };
       },
       {"Live Update installed: " + Q(Exe),
        "Live Update refused: " + Q(Exe) + " ended with exit code 1 before its start-up was done",
        "Live Update set aside: " + Q(Exe) + " as " + Q(Bad), "Live Update failed, old program put back: " + Q(Exe)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation f;
    f.store.Files[Exe] = Old;
    f.store.Files[Upd] = New;
    c.kill(f);
    f.entrySequenceCode = 2;
    EXPECT_EQ(f.Run(Exe, {"/useerrorlevel"}), 2u) << "the old program's own decision";
    EXPECT_EQ(f.wentOn, std::vector<std::string>{Old + " | /useerrorlevel"});
    EXPECT_EQ(f.Bytes(Exe), Old);
    EXPECT_EQ(f.Names(), (std::set<std::string>{Exe, Bad, Log}));
    EXPECT_EQ(f.LogTexts(), Stamped(c.log));
    // The next start tries nothing.
    const size_t starts = f.starts.size();
    EXPECT_EQ(f.Run(Exe, {}), 2u);
    EXPECT_EQ(f.starts.size(), starts);
  }
}

// A new program that is killed once it runs cannot be told from one that decided: a Wine host
// killed from outside reports 0. Its code goes to the caller, and it keeps its place; the previous
// program stays beside it until a start of it has ended normally.
TEST_F(LiveUpdateTest, ANewProgramKilledAfterItsStartUpKeepsItsPlace) {
  w.store.Files[Upd] = New;
  const auto killed = [](const Process&) { return std::optional<unsigned long>(HostKillCode); };
  w.endsInEntrySequence = killed;
  w.entrySequenceCode = 2;
  EXPECT_EQ(w.Run(Exe, {"/useerrorlevel"}), HostKillCode);
  EXPECT_EQ(w.Bytes(Exe), New);
  EXPECT_EQ(w.Bytes(Aside), Old);
  (void)w.Run(Exe, {});
  EXPECT_EQ(w.Bytes(Aside), Old) << "that start did not end normally either";
  w.endsInEntrySequence = [](const Process&) { return std::optional<unsigned long>(); };
  EXPECT_EQ(w.Run(Exe, {}), 2u);
  EXPECT_FALSE(w.Has(Aside));
}

TEST_F(LiveUpdateTest, ASecondStartDuringTheHandOverLeavesItToTheFirst) {
  // The first start's swap copy waits for the program file; meanwhile the user starts again.
  w.store.Files[Doit] = New;
  w.heldUntil[Exe] = 1000000;
  w.running[100] = Exe;   // the first old program
  w.running[101] = Doit;  // its swap copy, holding the claim
  w.claims[SwapClaimName(Exe)] = 101;
  EXPECT_EQ(w.Run(Exe, {}), 0u);
  EXPECT_EQ(w.starts, std::vector<std::string>{Doit + " | /liveupdateready:S1 | C:\\Kvela"});
  EXPECT_EQ(w.wentOn, std::vector<std::string>{Old}) << "the second start went on with the old version";
  EXPECT_EQ(w.clock, 0u) << "without waiting";
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Doit, Log}));
  EXPECT_EQ(w.LogTexts(), Stamped({"Live Update left to the start that is installing it: " + Q(Exe)}));
}

TEST_F(LiveUpdateTest, TheNewProgramTakesNoFurtherUpdateAndKeepsThePreviousProgram) {
  w.store.Files[Upd] = New;
  w.store.Files[Aside] = SmallProgram("older");
  EXPECT_EQ(w.Run(Exe, {"/AfterLiveUpdate"}), 0u);
  EXPECT_EQ(w.starts, std::vector<std::string>{});
  EXPECT_EQ(w.Names(), (std::set<std::string>{Exe, Upd, Aside}));
}

TEST_F(LiveUpdateTest, SwapCopyInAnyLetterCaseInstallsItself) {
  const std::string lower = "C:\\Kvela\\KvelaClient.upd_doit";
  w.store.Files[lower] = New;
  EXPECT_EQ(w.Run(lower, {"/edit"}), 0u);
  EXPECT_EQ(w.starts, std::vector<std::string>{Exe + " | /afterliveupdate /liveupdateready:S1 /edit | C:\\Kvela"});
  EXPECT_EQ(w.Bytes(Exe), New);
  EXPECT_FALSE(w.Has(lower));

  // With no program file at all the swap copy simply takes the empty place.
  Workstation empty;
  empty.store.Files[Doit] = New;
  EXPECT_EQ(empty.Run(Doit, {}), 0u);
  EXPECT_EQ(empty.Names(), (std::set<std::string>{Exe, Log}));
  EXPECT_EQ(empty.Bytes(Exe), New);
}

// An error raised on the way is logged, and the program goes on with what it has.
TEST_F(LiveUpdateTest, AnErrorIsLoggedAndTheProgramGoesOn) {
  class Failing final : public ILiveUpdatePlatform {
  public:
    explicit Failing(MemoryFileStore& store) : store_(store) {}
    std::string OwnProgramPath() override { return Exe; }
    std::vector<std::string> Arguments() override { return {"/liveupdateready:S9"}; }
    IFileStore& Files() override { return store_; }
    TLocalTime Now() override { return TLocalTime{2026, 12, 15, 9, 30, 5, 0}; }
    bool FileExists(const std::string&) override { return true; }
    TReadResult CheckProgram(const std::string&, TProgramImage&) override { throw std::runtime_error("out of memory"); }
    TFileStep RenameFile(const std::string&, const std::string&, bool) override { return TFileStep::Refused; }
    TFileStep RemoveFile(const std::string&) override { return TFileStep::Refused; }
    void ClearReadOnly(const std::string&) override {}
    std::string CreateReadySignal() override { return {}; }
    bool ReadySignalled(const std::string&) override { return false; }
    void SignalReady(const std::string& token) override { signalled += token; }
    std::optional<unsigned long> RunAndWait(const std::string&, const std::string&, const std::string&) override {
      return std::nullopt;
    }
    void Sleep(unsigned long) override {}
    bool ClaimSwap(const std::string&) override { return true; }
    std::string signalled;

  private:
    MemoryFileStore& store_;
  };
  MemoryFileStore store;
  Failing platform(store);
  EXPECT_EQ(LiveUpdateStartup(platform), std::nullopt);
  EXPECT_EQ(SplitLines(store.Bytes(Log)), Stamped({"Live Update error: out of memory"}));
  EXPECT_EQ(platform.signalled, "S9") << "its parent still learns that it ran";
}

}  // namespace
