/*
 * Decides at the client's start whether the local copy must be updated from the network folder.
 * LoadClientConfig finds the configuration through ConfigFileName, fills setup from it, and
 * compares the stored marker, day and skip list date with what the network folder and the clock
 * show now. A marker with text settles the matter at once; otherwise a new day, a changed skip
 * list or a missing main program each calls for an update. Each reason found is written to the
 * update log.
 */
#include "client/client_config.h"

#include "client/app_command.h"
#include "client/client_state.h"
#include "client/update_log.h"
#include "config/config.h"
#include "system/paths.h"
#include "system/text.h"
#include "system/text_lines.h"

std::string ConfigFileName(IClientEnvironment& env) {
  std::string path = ClientIniPath.empty() ? ChangeExt(env.OwnProgramPath(), "ini") : ClientIniPath;
  // The fallback is taken only when path has no file. With both missing, path comes back unchanged
  // and ClientIniPath is not touched, so the next call looks again.
  if (!env.FileExists(path) && env.FileExists(FallbackIniPath)) {
    path = FallbackIniPath;
    ClientIniPath = path;
  }
  return path;
}

namespace {

// The lines of a control file; a file that cannot be read has none.
[[nodiscard]] bool LoadLines(IClientEnvironment& env, const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string bytes;
  if (env.Files().ReadAll(path, bytes) != TReadResult::Ok) return false;
  lines = SplitLines(bytes);
  return true;
}

// The first line that is not blank, trimmed.
std::string ReadMarkerText(IClientEnvironment& env, const std::string& path) {
  std::vector<std::string> lines;
  (void)LoadLines(env, path, lines);
  for (const std::string& line : lines) {
    std::string text = Trim(line);
    if (!text.empty()) return text;
  }
  return {};
}

std::string Quoted(const std::string& value) { return "\"" + value + "\""; }

std::string TwoValues(const char* leadIn, const std::string& first, const std::string& second) {
  return leadIn + Quoted(first) + " <> " + Quoted(second);
}

}  // namespace

int LoadClientConfig(IClientEnvironment& env, TClientSetup& setup) {
  // Clears what an earlier call left, since the early returns below fill only some of the fields.
  setup = TClientSetup{};

  TConfig config(env.Files());
  config.OpenIniFile(ConfigFileName(env));
  config.SetReadOnly(true);
  config.SelectSection("dirs");
  setup.LocalDir = config.ReadString("local", "");
  setup.NetworkDir = config.ReadString("network", "");
  setup.AppCommand = config.ReadString("app", "");
  config.SelectSection("dates");
  const std::string storedMarker = config.ReadString("kvelaupdate", "");
  const std::string storedCheck = config.ReadString("check", "");
  const std::string storedSkip = config.ReadString("skip", "");

  // The dialog shows what was read, so the outputs keep a partial configuration.
  if (setup.LocalDir.empty() || setup.NetworkDir.empty()) return NotConfigured;

  const std::string network = AddBackslash(setup.NetworkDir);
  const std::string markerPath = network + MarkerFileName;
  if (env.FileExists(markerPath)) setup.MarkerText = ReadMarkerText(env, markerPath);

  // Stays empty when the list is missing or unreadable. If a date was stored before, the
  // comparison below then sees a difference and asks for an update.
  std::string skipDate;
  const std::string skipPath = network + SkipListFileName;
  if (env.FileExists(skipPath)) {
    const TDateTime skipTime = env.FileDate(skipPath);
    if (LoadLines(env, skipPath, setup.SkipList))
      skipDate = DateTimeText(skipTime);
    else
      setup.SkipList.clear();
  }

  // While a marker exists it alone decides: no daily update, no other check.
  if (!setup.MarkerText.empty()) {
    // With "A" stored, a marker "A" gives UpToDate and "B" gives UpdateNeeded. Either way the day,
    // the skip list, the program and the BIN folder are not looked at.
    if (setup.MarkerText == storedMarker) return UpToDate;
    WriteUpdateLog(env, TwoValues("Server Request Update: ", storedMarker, setup.MarkerText));
    return UpdateNeeded;
  }

  if (!storedMarker.empty()) {
    // The marker is gone: forget it, so that a new marker with the same text counts again.
    config.SetReadOnly(false);
    config.SelectSection("dates");
    config.WriteString("kvelaupdate", "");
    config.UpdateFile();
  }

  int result = UpToDate;
  const std::string today = FormatDatePicture("yyyy-mm-dd", env.Now());
  // The days are compared as text for any difference, so an empty stored day or a clock set back
  // also counts.
  if (storedCheck != today) {
    result = UpdateNeeded;
    WriteUpdateLog(env, TwoValues("Daily Update: ", storedCheck, today));
  }
  if (skipDate != storedSkip) {
    WriteUpdateLog(env, TwoValues("SkipList updated: ", storedSkip, skipDate));
    result = UpdateNeeded;
  }
  const std::string localBin = AddBackslash(setup.LocalDir) + "BIN";
  // Looked at only while nothing else asks for an update, as the answer could not change. With the
  // local folder "C:\Kvela" and the command "KvelaGen.exe /p", the file sought is
  // "C:\Kvela\BIN\KvelaGen.exe".
  if (result == UpToDate) {
    std::string program, parameters;
    SplitAppCommand(setup.AppCommand, program, parameters);
    const std::string programPath = localBin + "\\" + program;
    if (!env.FileExists(programPath)) {
      result = UpdateNeeded;
      WriteUpdateLog(env, "KvelaGen missing: " + Quoted(programPath));
    }
  }
  config.Close();

  // Without a BIN folder the client is installed first; false says that no dialog asked for it.
  // The result is not changed by this.
  if (!env.FileExists(localBin))
    env.InstallClient(setup.LocalDir, setup.NetworkDir, setup.AppCommand, false);
  return result;
}
