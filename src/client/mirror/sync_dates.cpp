/*
 * Keeps the record of an unfinished mirror run in two places, a mark in the configuration's dates
 * section and a plan file, tied together by one time text. A run calls MarkMirrorUnfinished before
 * it changes the mirror and SaveUpdateDates once it is complete; ReadUnfinishedPlan turns what an
 * interrupted run left into the files to distrust. The mark decides whether a plan counts at all,
 * so the plan is written before it and removed after it.
 */
#include "client/mirror/sync_dates.h"

#include <utility>

#include "client/core/config_file.h"
#include "client/core/client_ini_layout.h"
#include "config/config.h"
#include "text/date_time.h"
#include "paths/paths.h"
#include "fs/shared_file_names.h"

namespace {

// Reads through a TConfig of its own, so that a caller that has just written the file checks what
// a new reader finds. A missing key gives an empty text, the same as no mark.
std::string StoredMark(IClientEnvironment& env, const std::string& path) {
  TConfig config(env.Files());
  config.OpenIniFile(path);
  config.SetReadOnly(true);
  config.SelectSection(ClientIni::DatesSection);
  return config.ReadString(ClientIni::UnfinishedKey, "");
}

}  // namespace

std::string UpdatePlanPath(IClientEnvironment& env) {
  return ChangeExt(ConfigFileName(env), ClientIni::PlanExtension);
}

void SaveUpdateDates(IClientEnvironment& env, const std::string& networkRoot, const std::string& requiredStamp) {
  const std::string path = ConfigFileName(env);
  const std::string skipPath = AddBackslash(networkRoot) + SharedFile::SkipList;
  const std::string skipDate = env.FileExists(skipPath) ? DateTimeText(env.FileDate(skipPath)) : std::string();

  bool marked = false;
  {
    TConfig config(env.Files());
    config.OpenIniFile(path);
    config.SetReadOnly(false);
    config.SelectSection(ClientIni::DatesSection);
    // Read before the key is deleted below; without a mark the plan file is left alone.
    marked = !config.ReadString(ClientIni::UnfinishedKey, "").empty();
    if (!requiredStamp.empty()) config.WriteString(ClientIni::MarkerKey, requiredStamp);
    config.WriteString(ClientIni::CheckKey, CheckStampOf(env.Now()));
    config.WriteString(ClientIni::SkipKey, skipDate);
    config.DeleteKey(ClientIni::DatesSection, ClientIni::UnfinishedKey);
    config.UpdateFile();
  }
  // A plan without its mark is never read; one whose mark stayed (the write failed) still counts.
  if (marked && StoredMark(env, path).empty()) (void)env.Files().Remove(UpdatePlanPath(env));
}

bool MarkMirrorUnfinished(IClientEnvironment& env, TUpdatePlan plan, std::string& unwritable) {
  const std::string path = ConfigFileName(env);
  const TLocalTime now = env.Now();
  const std::string began = FormatDatePicture("yyyy-mm-dd", now) + " " + FormatTimePicture("hh:mm:ss", now);
  // The plan first: a mark without its plan makes the next start copy everything, a plan without
  // its mark is never read.
  plan.Stamp = began;
  const std::string planPath = UpdatePlanPath(env);
  if (!env.Files().ReplaceAll(planPath, EncodeUpdatePlan(plan))) {
    unwritable = planPath;
    return false;
  }
  {
    TConfig config(env.Files());
    config.OpenIniFile(path);
    config.SetReadOnly(false);
    config.SelectSection(ClientIni::DatesSection);
    config.WriteString(ClientIni::UnfinishedKey, began);
    config.UpdateFile();
  }
  if (StoredMark(env, path) == began) return true;
  unwritable = path;
  return false;
}

std::optional<TUpdatePlan> ReadUnfinishedPlan(IClientEnvironment& env) {
  const std::string mark = StoredMark(env, ConfigFileName(env));
  if (mark.empty()) return std::nullopt;
  std::string bytes;
  TUpdatePlan plan;
  // The stamps differ when a run replaced the plan but stopped before its own mark was written:
  // with a mark of 10:00:00 and a plan of 10:05:00, the plan may not name the earlier run's files,
  // so every file counts.
  if (env.Files().ReadAll(UpdatePlanPath(env), bytes) != TReadResult::Ok || !DecodeUpdatePlan(bytes, plan) ||
      plan.Stamp != mark) {
    plan = TUpdatePlan{};
    plan.Stamp = mark;
    plan.Everything = true;
  }
  return plan;
}
