// The hand-over in a workstation folder in memory: every process of it runs LiveUpdateStartup on
// the same files, a process that goes on normally ends with the code of the entry sequence, and a
// running program's file can be renamed but not replaced or deleted, as on Windows. A process can
// crash at its start or in its entry sequence, hang at its start, or be killed before any of its file
// changes. Waits only move the clock.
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
// What a hung child that its parent ended ends with.
constexpr unsigned long EndedByParentCode = 1460;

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
  std::map<std::string, unsigned long> signalledAt;  // the clock when each was set first
  int nextSignal = 1;
  unsigned long clock = 0;                           // milliseconds slept
  unsigned long entrySequenceCode = 0;               // what a process that goes on normally ends with
  std::vector<std::string> starts;                   // "program | parameters | folder"
  std::vector<std::string> wentOn;                   // "image | argument | ..." of processes that went on
  std::vector<std::string> endedByParent;            // programs of hung children that their parent ended
  // Runs after each rename that was done: a scanner or a backup that opens a file just then.
  std::function<void(Workstation&, const std::string& from, const std::string& to)> afterRename =
      [](Workstation&, const std::string&, const std::string&) {};
  int nextId = 1;

  // Faults of the processes to come: a code to end with at once (a crash, a kill), or at the end of
  // the entry sequence instead of its own code (a crash, a kill, a code that is not the program's).
  std::function<std::optional<unsigned long>(const Process&)> endsAtStart = [](const Process&) {
    return std::optional<unsigned long>();
  };
  std::function<std::optional<unsigned long>(const Process&)> endsInEntrySequence = [](const Process&) {
    return std::optional<unsigned long>();
  };
  // A process that hangs at its start: it neither sets its signal nor ends until it is ended.
  std::function<bool(const Process&)> hangsAtStart = [](const Process&) { return false; };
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
    // Held without sharing, the file cannot even be opened for reading.
    if (W.Held(path)) return TReadResult::Failed;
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
    W.afterRename(W, from, to);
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
  void SignalReady(const std::string& token) override {
    if (W.signals.count(token) == 0) return;
    W.setSignals.insert(token);
    W.signalledAt.emplace(token, resumedAt_ ? *resumedAt_ : W.clock);
  }
  // A child runs to its end at once, unless it hangs: then it stays running until it is ended. Its
  // start-up is judged afterwards by the clock: a signal set later than the time given counts as
  // none, as its parent would have stopped waiting for it by then. Until the child's end this process
  // acts at the moment its wait for the start-up ended (for its own signal), whatever the child did
  // afterwards.
  bool StartChild(const std::string& program, const std::string& parameters, const std::string& folder) override {
    if (W.killBeforeStartingChild.count(Id) != 0) throw Killed{};
    W.starts.push_back(program + " | " + parameters + " | " + folder);
    if (!W.Has(program) || W.failingStarts.count(program) != 0) return false;
    const std::vector<std::string> arguments = ReadArguments(parameters);
    child_ = Child{};
    child_->program = program;
    child_->startedAt = W.clock;
    if (W.hangsAtStart(Process{W.Bytes(program), arguments})) {
      child_->hungId = W.nextId++;
      W.running[child_->hungId] = program;
    } else {
      child_->code = W.Run(program, arguments);
    }
    return true;
  }
  TStartUp WaitForStartUp(const std::string& token, unsigned long milliseconds) override {
    if (child_->hungId != 0) {
      W.clock += milliseconds;
      return TStartUp::TimedOut;
    }
    const auto signalled = W.signalledAt.find(token);
    if (signalled == W.signalledAt.end()) return TStartUp::Ended;
    if (signalled->second - child_->startedAt > milliseconds) {
      resumedAt_ = child_->startedAt + milliseconds;
      return TStartUp::TimedOut;
    }
    resumedAt_ = signalled->second;
    return TStartUp::Done;
  }
  void EndChild() override {
    if (child_->hungId == 0) return;
    W.running.erase(child_->hungId);
    W.endedByParent.push_back(child_->program);
    child_->hungId = 0;
    child_->code = EndedByParentCode;
  }
  unsigned long WaitForChildEnd() override {
    EXPECT_EQ(child_->hungId, 0) << "waited for a hung child that nobody ended";
    const unsigned long code = child_->code;
    child_.reset();
    resumedAt_.reset();
    return code;
  }
  void Sleep(unsigned long milliseconds) override { W.clock += milliseconds; }
  bool ClaimSwap(const std::string& name) override {
    const auto it = W.claims.find(name);
    if (it != W.claims.end() && W.running.count(it->second) != 0) return false;
    W.claims[name] = Id;
    return true;
  }

private:
  // The child this process started last.
  struct Child {
    std::string program;
    int hungId = 0;  // running, hung
    unsigned long startedAt = 0;
    unsigned long code = 0;
  };

  void Change() {
    const auto it = W.killBeforeChange.find(Id);
    if (it != W.killBeforeChange.end() && --it->second == 0) throw Killed{};
  }

  Workstation& W;
  int Id;
  std::string Own;
  std::vector<std::string> Args;
  std::optional<Child> child_;
  std::optional<unsigned long> resumedAt_;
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

// A new version that hangs before its start-up step, as the swap copy or as the new program: its
// parent ends it once its time is up and it counts as failed, exactly like one that crashed.
TEST_F(LiveUpdateTest, ANewVersionThatHangsIsEndedAtItsDeadlineAndSetAside) {
  const std::string Ini = "C:\\Kvela\\KvelaClient.ini";
  struct Case {
    const char* name;
    bool asSwapCopy;
    std::string ini;  // empty: no configuration beside the program
    unsigned long waited;
    std::string hung;  // the program its parent ended
    std::vector<std::string> log;
  };
  const std::vector<std::string> swapped = {"Live Update installed: " + Q(Exe)};
  const Case cases[] = {
      {"new program, default time", false, "", 60000, Exe,
       {swapped[0], "Live Update refused: " + Q(Exe) + " did not start up within 60 seconds",
        "Live Update set aside: " + Q(Exe) + " as " + Q(Bad), "Live Update failed, old program put back: " + Q(Exe)}},
      {"new program, configured time", false, "[liveupdate]\r\nreadytimeout=5\r\n", 5000, Exe,
       {swapped[0], "Live Update refused: " + Q(Exe) + " did not start up within 5 seconds",
        "Live Update set aside: " + Q(Exe) + " as " + Q(Bad), "Live Update failed, old program put back: " + Q(Exe)}},
      // The swap copy may wait 20 seconds for a held program file before it starts the new program.
      {"swap copy, default time", true, "", 90000, Doit,
       {"Live Update refused: " + Q(Doit) + " did not start up within 90 seconds",
        "Live Update set aside: " + Q(Doit) + " as " + Q(Bad)}},
      {"swap copy, configured time", true, "[liveupdate]\r\nreadytimeout=5\r\n", 35000, Doit,
       {"Live Update refused: " + Q(Doit) + " did not start up within 35 seconds",
        "Live Update set aside: " + Q(Doit) + " as " + Q(Bad)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation f;
    f.store.Files[Exe] = Old;
    f.store.Files[Upd] = New;
    if (!c.ini.empty()) f.store.Files[Ini] = c.ini;
    const bool asSwapCopy = c.asSwapCopy;
    f.hangsAtStart = [asSwapCopy](const Process& p) { return p.image == New && p.Has("/afterliveupdate") != asSwapCopy; };
    f.entrySequenceCode = 1;
    EXPECT_EQ(f.Run(Exe, {"/useerrorlevel"}), 1u) << "the old program's own decision";
    EXPECT_EQ(f.wentOn, std::vector<std::string>{Old + " | /useerrorlevel"});
    EXPECT_EQ(f.endedByParent, std::vector<std::string>{c.hung});
    EXPECT_EQ(f.clock, c.waited);
    EXPECT_TRUE(f.running.empty()) << "nothing of the new version still runs";
    EXPECT_EQ(f.Bytes(Exe), Old);
    EXPECT_EQ(f.Bytes(Bad), New);
    EXPECT_FALSE(f.Has(Aside));
    EXPECT_FALSE(f.Has(Doit));
    EXPECT_EQ(f.LogTexts(), Stamped(c.log));

    // The set-aside version is never started again.
    const size_t starts = f.starts.size();
    EXPECT_EQ(f.Run(Exe, {}), 1u);
    EXPECT_EQ(f.starts.size(), starts);
  }
}

// The swap copy has started up once the new program has: the old program, which gives it only a
// minute or so, learns it while the new program still runs (a first copy of the ERP, a dialog that
// waits for the user), not when it ends.
TEST_F(LiveUpdateTest, TheSwapCopyStartsUpWithTheNewProgramNotAtItsEnd) {
  w.store.Files[Upd] = New;
  // The new program's run takes two hours.
  w.endsInEntrySequence = [this](const Process& p) {
    if (p.Has("/afterliveupdate")) w.clock += 2 * 3600 * 1000;
    return std::optional<unsigned long>();
  };
  EXPECT_EQ(w.Run(Exe, {}), 0u);
  EXPECT_EQ(w.signalledAt, (std::map<std::string, unsigned long>{{"S1", 0}, {"S2", 0}}));
  EXPECT_EQ(w.Bytes(Exe), New);
  EXPECT_EQ(w.LogTexts(), Stamped({"Live Update installed: " + Q(Exe)}));
}

// Whenever the previous program stood as UPD_OLD, a program file stands after the start: a scanner
// or a backup that holds the previous program just when it is to be put back (as the failed new
// version is set aside, or as the old program repairs a swap copy killed between its renames) is
// waited for, and each wait is logged.
TEST_F(LiveUpdateTest, APreviousProgramHeldWhenItIsPutBackIsWaitedFor) {
  const auto holdAsideAfter = [](std::string from, std::string to) {
    return [from, to](Workstation& f, const std::string& renamedFrom, const std::string& renamedTo) {
      if (renamedFrom == from && renamedTo == to) f.heldUntil[Aside] = f.clock + 3000;
    };
  };
  const std::string waits = "Live Update waits to put back, file in use: " + Q(Aside);
  const std::string refusedSwap =
      "Live Update refused: " + Q(Doit) + " ended with exit code 1 before its start-up was done";
  struct Case {
    const char* name;
    std::function<void(Workstation&)> fault;
    unsigned long waited;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"new program crashes at once",
       [&](Workstation& f) {
         f.endsAtStart = [](const Process& p) {
           return p.Has("/afterliveupdate") ? std::optional<unsigned long>(CrashCode) : std::nullopt;
         };
         f.afterRename = holdAsideAfter(Exe, Bad);
       },
       3000,
       {"Live Update installed: " + Q(Exe),
        "Live Update refused: " + Q(Exe) + " ended with exit code 0xC0000005 before its start-up was done",
        "Live Update set aside: " + Q(Exe) + " as " + Q(Bad), waits,
        "Live Update failed, old program put back: " + Q(Exe)}},
      {"new program hangs",
       [&](Workstation& f) {
         f.hangsAtStart = [](const Process& p) { return p.Has("/afterliveupdate"); };
         f.afterRename = holdAsideAfter(Exe, Bad);
       },
       63000,
       {"Live Update installed: " + Q(Exe), "Live Update refused: " + Q(Exe) + " did not start up within 60 seconds",
        "Live Update set aside: " + Q(Exe) + " as " + Q(Bad), waits,
        "Live Update failed, old program put back: " + Q(Exe)}},
      {"swap copy killed between its renames",
       [&](Workstation& f) {
         f.killBeforeChange[2] = 2;
         f.afterRename = holdAsideAfter(Exe, Aside);
       },
       3000,
       {refusedSwap, "Live Update set aside: " + Q(Doit) + " as " + Q(Bad), waits,
        "Live Update repaired the missing program file: " + Q(Aside) + " renamed to " + Q(Exe)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workstation f;
    f.store.Files[Exe] = Old;
    f.store.Files[Upd] = New;
    c.fault(f);
    f.entrySequenceCode = 2;
    EXPECT_EQ(f.Run(Exe, {"/useerrorlevel"}), 2u) << "the old program's own decision";
    EXPECT_EQ(f.Bytes(Exe), Old);
    EXPECT_EQ(f.Names(), (std::set<std::string>{Exe, Bad, Log}));
    EXPECT_EQ(f.clock, c.waited);
    EXPECT_EQ(f.LogTexts(), Stamped(c.log));
  }
}

// Held for longer than anyone waits, the previous program stays as UPD_OLD, as after a power cut
// between the renames (the batch file's fourth line puts it back): the start still ends, and the log
// says what is left.
TEST_F(LiveUpdateTest, APreviousProgramHeldBeyondTheWaitsDoesNotHoldUpTheStart) {
  w.store.Files[Upd] = New;
  w.endsAtStart = [](const Process& p) {
    return p.Has("/afterliveupdate") ? std::optional<unsigned long>(CrashCode) : std::nullopt;
  };
  w.afterRename = [](Workstation& f, const std::string& from, const std::string& to) {
    if (from == Exe && to == Bad) f.heldUntil[Aside] = 1000000;
  };
  EXPECT_EQ(w.Run(Exe, {"/useerrorlevel"}), 0u);
  EXPECT_EQ(w.wentOn, std::vector<std::string>{Old + " | /useerrorlevel"});
  EXPECT_EQ(w.clock, 57000u) << "the put-back and each process's repair, 20 attempts each";
  EXPECT_EQ(w.Names(), (std::set<std::string>{Aside, Bad, Log}));
  const std::string waits = "Live Update waits to put back, file in use: " + Q(Aside);
  EXPECT_EQ(w.LogTexts(),
            Stamped({"Live Update installed: " + Q(Exe),
                     "Live Update refused: " + Q(Exe) + " ended with exit code 0xC0000005 before its start-up was done",
                     "Live Update set aside: " + Q(Exe) + " as " + Q(Bad), waits,
                     "Live Update failed, cannot rename: " + Q(Aside) + " <> " + Q(Exe), waits,
                     "Live Update failed, no program file: " + Q(Exe), waits,
                     "Live Update failed, no program file: " + Q(Exe)}));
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
    void SignalReady(const std::string& token) override { signalled += token; }
    bool StartChild(const std::string&, const std::string&, const std::string&) override { return false; }
    TStartUp WaitForStartUp(const std::string&, unsigned long) override { return TStartUp::Ended; }
    void EndChild() override {}
    unsigned long WaitForChildEnd() override { return 1; }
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
