/*
 * Records a completed synchronisation in the configuration's dates section, which the run does
 * only when nothing failed.
 */
#include "client/sync_dates.h"

#include "client/client_config.h"
#include "client/client_ini_layout.h"
#include "config/config.h"
#include "system/date_time.h"
#include "system/paths.h"

void SaveUpdateDates(IClientEnvironment& env, const std::string& networkRoot, const std::string& requiredStamp) {
  const std::string path = ConfigFileName(env);
  const std::string skipPath = AddBackslash(networkRoot) + SkipListFileName;
  const std::string skipDate = env.FileExists(skipPath) ? DateTimeText(env.FileDate(skipPath)) : std::string();

  TConfig config(env.Files());
  config.OpenIniFile(path);
  config.SetReadOnly(false);
  config.SelectSection(ClientIni::DatesSection);
  // An empty stamp leaves the stored marker value as it is. The skip date is written even when
  // empty, so a removed skip list leaves no old date.
  if (!requiredStamp.empty()) config.WriteString(ClientIni::MarkerKey, requiredStamp);
  config.WriteString(ClientIni::CheckKey, FormatDatePicture(ClientIni::CheckDatePicture, env.Now()));
  config.WriteString(ClientIni::SkipKey, skipDate);
  config.UpdateFile();
}
