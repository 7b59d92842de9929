#pragma once
// The installation's decisions, apart from the files they touch: where the client goes, whether the
// running program and its configuration are copied there, what the batch file carries and when it
// is left out, which shortcuts are made, and what the log and the user are told. 8-bit paths.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/install/start_lines.h"

struct TInstallInput {
  std::string OwnPath;     // the running program
  std::string LocalDir;    // as the user entered them
  std::string NetworkDir;
  std::string AppCommand;
  bool InTargetFolder;     // the running program stands in the local folder already
  std::string Desktop;     // the desktop folder; empty when there is none to put shortcuts on
};

struct TShortcutPlan {
  std::string Target;
  std::string LinkPath;
  std::string Arguments;
  std::string Description;
  std::string WorkingFolder;
  std::string IconFile;

  friend bool operator==(const TShortcutPlan&, const TShortcutPlan&) = default;
};

struct TInstallPlan {
  std::string OwnPath;    // the running program, the copy's source
  std::string OwnIni;     // the configuration written next to the running program
  std::string TargetDir;  // the local folder without a trailing backslash
  std::string ClientExe;  // the program under its standard name in the target
  std::string LogPath;    // the installed client's update log
  // The program and its configuration go into the target: it is elsewhere, or has another name.
  bool CopyProgram = false;
  // The running program is elsewhere: its own configuration goes once the copy is in the target.
  bool Elsewhere = false;
  std::string ClientIni;  // the target's configuration when CopyProgram
  std::string BatchPath;
  TClientBatch Batch;     // without the copyright notice, which the batch file adds in its code page
  std::vector<TShortcutPlan> Shortcuts;  // in the order they are made
};

[[nodiscard]] TInstallPlan PlanInstall(const TInstallInput& input);

// "C:", "c:\" and "C:/" are one folder once the caller has made them full paths; so are names that
// differ in case (Czech letters too) or in a trailing backslash.
[[nodiscard]] bool SameFullFolder(std::string_view a, std::string_view b);

// The first value that the batch file's code page cannot hold (fits says which can), or that no batch
// line can carry; nothing when the batch file can hold them all.
[[nodiscard]] std::optional<TBatchValue> UnwritableBatchValue(const TClientBatch& batch,
                                                              const std::function<bool(const std::string&)>& fits);

// Why the batch file is missing: the installed client's log line, and the box its user sees (UTF-8).
[[nodiscard]] std::string NoBatchFileLogText(const TClientBatch& batch, TBatchValue value);
[[nodiscard]] std::string NoBatchFileBoxText(TBatchValue value);
