/*
 * Runs the start-up decision against a workstation held in memory and checks, per table row, the
 * exit code and which run modes were called with which arguments. The run modes are faked: each
 * call appends its name and arguments to one string. A confirmed dialog writes the configuration
 * into the same environment the sequence reads, so the decision after the dialog works on what the
 * dialog left. Each row gets a fresh environment, so rows do not depend on their order.
 */
#include <gtest/gtest.h>

#include "client/start/entry_sequence.h"
#include "fake_client_environment.h"

namespace {

const std::string Ini = "C:\\Kvela\\KvelaClient.ini";
// The local folder ends in a backslash and the network folder does not. The expected calls show
// both cases: the local start gets C:\Kvela\BIN with one separator, the network start gets
// N:\Kvela as written.
const std::string Configured = "[dirs]\r\nlocal=C:\\Kvela\\\r\nnetwork=N:\\Kvela\r\napp=KvelaGen.exe /x\r\n";

// Records which run mode the sequence took; the dialog may write a configuration when confirmed.
class FakeRunModes : public IRunModes {
public:
  explicit FakeRunModes(FakeClientEnvironment& env) : env_(env) {}

  int RunLocalClient(const std::string& binDir, const std::string& appCommand) override {
    calls += "local(" + binDir + "," + appCommand + ")";
    return ExitStartLocal;
  }
  int RunNetworkClient(const std::string& networkDir, const std::string& appCommand) override {
    calls += "network(" + networkDir + "," + appCommand + ")";
    return ExitStartNetwork;
  }
  bool EditClientDirs(std::string& localDir, std::string&, std::string&) override {
    calls += "dialog(" + localDir + ")";
    // The file is written before the method returns, so a sequence that reads the configuration
    // again after a true result finds it. An empty text stands for a cancelled dialog.
    if (!dialogWrites.empty()) env_.PutFile(Ini, dialogWrites);
    return !dialogWrites.empty();
  }
  int RunSynchronisationWindow(TClientSetup setup) override {
    calls += "sync(" + setup.LocalDir + ")";
    return syncResult;
  }
  int ReportNotConfigured() override {
    calls += "notconfigured";
    return ExitNeedsSetup;
  }

  std::string calls;
  std::string dialogWrites;
  int syncResult = ExitStartLocal;

private:
  FakeClientEnvironment& env_;
};

struct RunCase {
  const char* name;
  std::string ini;           // empty: no configuration file
  bool edit;
  std::string dialogWrites;  // what a confirmed dialog writes
  std::string calls;
  int exitCode;
  bool skipListHeld = false;  // the share's skip list exists and another program holds it
};

TEST(EntrySequenceTest, RunModes) {
  // The fake clock stands at 2026-12-15, so a check made that day counts as up to date and one
  // from the day before as outdated.
  const std::string upToDate = Configured + "[dates]\r\ncheck=2026-12-15\r\n";
  const std::string outdated = Configured + "[dates]\r\ncheck=2026-12-14\r\n";
  const RunCase cases[] = {
      {"up to date starts locally", upToDate, false, "", "local(C:\\Kvela\\BIN,KvelaGen.exe /x)", ExitStartLocal},
      {"outdated synchronises", outdated, false, "", "sync(C:\\Kvela\\)", ExitStartNetwork},
      {"edit on a configured client", upToDate, true, "", "dialog(C:\\Kvela\\)", ExitNeedsSetup},
      {"edit confirmed still ends", outdated, true, upToDate, "dialog(C:\\Kvela\\)", ExitNeedsSetup},
      {"not configured, dialog cancelled", "", false, "", "dialog()notconfigured", ExitNeedsSetup},
      {"not configured with edit", "", true, "", "dialog()notconfigured", ExitNeedsSetup},
      // After the dialog a synchronisation runs even when the second decision is "up to date".
      {"not configured, dialog confirmed", "", false, upToDate, "dialog()sync(C:\\Kvela\\)", ExitStartNetwork},
      // A control file of the share that cannot be read: nothing is mirrored on what it may say.
      {"unreadable skip list starts from the network", outdated, false, "", "network(N:\\Kvela,KvelaGen.exe /x)",
       ExitStartNetwork, true},
      {"unreadable skip list after the dialog", "", false, upToDate, "dialog()network(N:\\Kvela,KvelaGen.exe /x)",
       ExitStartNetwork, true},
      {"edit shows the dialog all the same", upToDate, true, "", "dialog(C:\\Kvela\\)", ExitNeedsSetup, true},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClientEnvironment env;
    env.PutFile("C:\\Kvela\\BIN\\KvelaGen.exe", "MZ");
    env.folders.insert("C:\\Kvela\\BIN");
    if (!c.ini.empty()) env.PutFile(Ini, c.ini);
    if (c.skipListHeld) {
      env.PutFile("N:\\Kvela\\KvelaLocalUpdateSkip.txt", "Data\r\n");
      env.store.LockedPaths.insert("N:\\Kvela\\KvelaLocalUpdateSkip.txt");
    }
    FakeRunModes modes(env);
    modes.dialogWrites = c.dialogWrites;
    // Differs from the field's default, so a row that synchronises passes only if the window's own
    // result becomes the exit code.
    modes.syncResult = ExitStartNetwork;
    EXPECT_EQ(RunEntrySequence(env, modes, c.edit), c.exitCode);
    EXPECT_EQ(modes.calls, c.calls);
  }
}

}  // namespace
