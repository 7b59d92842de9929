#include "client/start/update_decision.h"

#include <optional>

#include "client/core/app_command.h"
#include "client/core/config_file.h"
#include "client/core/client_ini_layout.h"
#include "client/core/update_log.h"
#include "config/config.h"
#include "paths/paths.h"
#include "fs/shared_file_names.h"
#include "text/text.h"
#include "text/text_file.h"
#include "text/text_lines.h"

namespace {

// A control file of the network folder that exists and could not be read.
struct TUnreadable {
  std::string Path;
  uint32_t Error = 0;
};

// The lines of a control file, read in whatever form an editor saved it; false (and no lines) when
// it could not be read.
[[nodiscard]] bool LoadLines(IClientEnvironment& env, const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string bytes;
  if (env.Files().ReadAll(path, bytes) != TReadResult::Ok) return false;
  lines = SplitLines(DecodeTextFile(bytes, env.Files().TextCoding()));
  return true;
}

// The first line that is not blank, trimmed.
std::string FirstText(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::string text = Trim(line);
    if (!text.empty()) return text;
  }
  return {};
}

std::string TwoValues(const char* leadIn, const std::string& first, const std::string& second) {
  return leadIn + LogValue(first) + " <> " + LogValue(second);
}

// A setting that is a whole number from 0 to `most`; anything else (empty, a sign, letters, too
// large) is the default.
int WholeNumberOf(const std::string& text, int most, int byDefault) {
  const std::string value = Trim(text);
  if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
    return byDefault;
  const int number = std::stoi(value);
  return number <= most ? number : byDefault;
}

// Section "dates" as the last successful synchronisation left it.
struct TStoredDates {
  std::string Marker;
  std::string Check;
  std::string Skip;
  std::string Unfinished;  // when a run that changed the mirror began; empty after a complete run
};

// The three values of section "dirs" go into the setup; every missing key reads as empty.
TStoredDates ReadConfiguration(TConfig& config, TClientSetup& setup) {
  config.SelectSection(ClientIni::DirsSection);
  setup.LocalDir = config.ReadString(ClientIni::LocalKey, "");
  setup.NetworkDir = config.ReadString(ClientIni::NetworkKey, "");
  setup.AppCommand = config.ReadString(ClientIni::AppKey, "");
  config.SelectSection(ClientIni::DatesSection);
  TStoredDates stored;
  stored.Marker = config.ReadString(ClientIni::MarkerKey, "");
  stored.Check = config.ReadString(ClientIni::CheckKey, "");
  stored.Skip = config.ReadString(ClientIni::SkipKey, "");
  stored.Unfinished = config.ReadString(ClientIni::UnfinishedKey, "");
  config.SelectSection(ClientIni::UpdateSection);
  // The wait for another start's update: whole seconds up to a day.
  setup.WaitSeconds = WholeNumberOf(config.ReadString(ClientIni::WaitKey, ""), 86400, ClientIni::DefaultWaitSeconds);
  setup.Listings = WholeNumberOf(config.ReadString(ClientIni::ListingsKey, ""), ClientIni::MaxParallel, 0);
  setup.Copies = WholeNumberOf(config.ReadString(ClientIni::CopiesKey, ""), ClientIni::MaxParallel, 0);
  return stored;
}

// The marker text and the skip list of the network folder into the setup; returns the skip list's
// date, empty without a skip list. A control file that exists but cannot be read (held open while it
// is saved, access denied, gone since it was seen) is a failed read of the share: `unreadable` says
// which, and nothing read is to be trusted.
std::string ReadNetworkControls(IClientEnvironment& env, TClientSetup& setup, std::optional<TUnreadable>& unreadable) {
  const std::string network = AddBackslash(setup.NetworkDir);
  const auto failed = [&](const std::string& path) {
    const uint32_t error = env.Files().LastReadError();
    unreadable = TUnreadable{path, error != 0 ? error : 5};
  };
  const std::string markerPath = network + SharedFile::Marker;
  if (env.FileExists(markerPath)) {
    std::vector<std::string> lines;
    if (!LoadLines(env, markerPath, lines)) {
      failed(markerPath);
      return {};
    }
    setup.MarkerText = FirstText(lines);
  }

  const std::string skipPath = network + SharedFile::SkipList;
  if (!env.FileExists(skipPath)) return {};
  const TDateTime skipTime = env.FileDate(skipPath);
  if (!LoadLines(env, skipPath, setup.SkipList)) {
    failed(skipPath);
    return {};
  }
  if (skipTime == 0) {
    // Seen, read, and gone before its time could be taken.
    unreadable = TUnreadable{skipPath, 2};
    return {};
  }
  return DateTimeText(skipTime);
}

// What the start decided, and what it has to do about it.
struct TDecision {
  int Result = UpToDate;
  bool ByMarker = false;      // the marker alone decided: nothing else is looked at or done
  bool ForgetMarker = false;  // the stored marker text is to be emptied
  std::vector<std::string> Reasons;  // the update log's lines, in this order
};

// Looks only; writes nothing.
TDecision Decide(IClientEnvironment& env, const TClientSetup& setup, const TStoredDates& stored,
                 const std::string& skipDate) {
  TDecision decision;
  // A run that changed the mirror and did not complete may have left old, new and missing files
  // side by side: whatever else is found, only an update makes the mirror whole again.
  if (!stored.Unfinished.empty()) {
    decision.Result = UpdateNeeded;
    decision.Reasons.push_back("Unfinished Update: " + LogValue(stored.Unfinished));
  }
  // While a marker exists it alone decides: no daily update, no other check.
  if (!setup.MarkerText.empty()) {
    decision.ByMarker = true;
    if (setup.MarkerText != stored.Marker) {
      decision.Result = UpdateNeeded;
      decision.Reasons.push_back(TwoValues("Server Request Update: ", stored.Marker, setup.MarkerText));
    }
    return decision;
  }

  // The marker is gone: forget it, so that a new marker with the same text counts again.
  decision.ForgetMarker = !stored.Marker.empty();
  const std::string today = CheckStampOf(env.Now());
  if (stored.Check != today) {
    decision.Result = UpdateNeeded;
    decision.Reasons.push_back(TwoValues("Daily Update: ", stored.Check, today));
  }
  if (skipDate != stored.Skip) {
    decision.Result = UpdateNeeded;
    decision.Reasons.push_back(TwoValues("SkipList updated: ", stored.Skip, skipDate));
  }
  if (decision.Result == UpToDate) {
    std::string program, parameters;
    SplitAppCommand(setup.AppCommand, program, parameters);
    const std::string programPath = BinDirOf(setup.LocalDir) + "\\" + program;
    if (!env.FileExists(programPath)) {
      decision.Result = UpdateNeeded;
      decision.Reasons.push_back("KvelaGen missing: " + LogValue(programPath));
    }
  }
  return decision;
}

void ForgetStoredMarker(TConfig& config) {
  config.SetReadOnly(false);
  config.SelectSection(ClientIni::DatesSection);
  config.WriteString(ClientIni::MarkerKey, "");
  config.UpdateFile();
}

void LogReasons(IClientEnvironment& env, const std::vector<std::string>& reasons) {
  for (const std::string& reason : reasons) WriteUpdateLog(env, reason);
}

// An installation whose BIN folder went missing is made again; the decision stays as it is.
void InstallWhenBinMissing(IClientEnvironment& env, const TClientSetup& setup) {
  if (!env.FileExists(BinDirOf(setup.LocalDir)))
    env.InstallClient(setup.LocalDir, setup.NetworkDir, setup.AppCommand, false);
}

}  // namespace

int LoadClientConfig(IClientEnvironment& env, TClientSetup& setup) {
  setup = TClientSetup{};

  TConfig config(env.Files());
  config.OpenIniFile(ConfigFileName(env));
  config.SetReadOnly(true);
  const TStoredDates stored = ReadConfiguration(config, setup);
  // The dialog shows what was read, so the outputs keep a partial configuration.
  if (setup.LocalDir.empty() || setup.NetworkDir.empty()) return NotConfigured;
  setup.Unfinished = !stored.Unfinished.empty();
  std::optional<TUnreadable> unreadable;
  const std::string skipDate = ReadNetworkControls(env, setup, unreadable);
  if (unreadable) {
    // Nothing is decided, written or installed on what could not be read.
    WriteUpdateLog(env, "Network file unreadable: " + LogValue(unreadable->Path) + " <> " +
                            LogValue(env.SystemMessage(unreadable->Error)));
    setup.MarkerText.clear();
    setup.SkipList.clear();
    return ShareUnreadable;
  }

  const TDecision decision = Decide(env, setup, stored, skipDate);
  MarkStart(env.State().Trace, "decided");
  if (decision.ForgetMarker) ForgetStoredMarker(config);
  LogReasons(env, decision.Reasons);
  MarkStart(env.State().Trace, "logged");
  if (decision.ByMarker) return decision.Result;
  config.Close();
  InstallWhenBinMissing(env, setup);
  return decision.Result;
}
