#include "client/mirror/sync_dates.h"

#include "client/start/client_config.h"
#include "client/start/client_ini_layout.h"
#include "config/config.h"
#include "text/date_time.h"
#include "paths/paths.h"
#include "fs/shared_file_names.h"

void SaveUpdateDates(IClientEnvironment& env, const std::string& networkRoot, const std::string& requiredStamp) {
  const std::string path = ConfigFileName(env);
  const std::string skipPath = AddBackslash(networkRoot) + SharedFile::SkipList;
  const std::string skipDate = env.FileExists(skipPath) ? DateTimeText(env.FileDate(skipPath)) : std::string();

  TConfig config(env.Files());
  config.OpenIniFile(path);
  config.SetReadOnly(false);
  config.SelectSection(ClientIni::DatesSection);
  if (!requiredStamp.empty()) config.WriteString(ClientIni::MarkerKey, requiredStamp);
  config.WriteString(ClientIni::CheckKey, FormatDatePicture(ClientIni::CheckDatePicture, env.Now()));
  config.WriteString(ClientIni::SkipKey, skipDate);
  config.DeleteKey(ClientIni::DatesSection, ClientIni::UnfinishedKey);
  config.UpdateFile();
}

bool MarkMirrorUnfinished(IClientEnvironment& env) {
  const std::string path = ConfigFileName(env);
  const TLocalTime now = env.Now();
  const std::string began = FormatDatePicture("yyyy-mm-dd", now) + " " + FormatTimePicture("hh:mm:ss", now);
  {
    TConfig config(env.Files());
    config.OpenIniFile(path);
    config.SetReadOnly(false);
    config.SelectSection(ClientIni::DatesSection);
    config.WriteString(ClientIni::UnfinishedKey, began);
    config.UpdateFile();
  }
  TConfig check(env.Files());
  check.OpenIniFile(path);
  check.SetReadOnly(true);
  check.SelectSection(ClientIni::DatesSection);
  return check.ReadString(ClientIni::UnfinishedKey, "") == began;
}
