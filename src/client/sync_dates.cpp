#include "client/sync_dates.h"

#include "client/client_config.h"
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
  config.SelectSection("dates");
  if (!requiredStamp.empty()) config.WriteString("kvelaupdate", requiredStamp);
  config.WriteString("check", FormatDatePicture("yyyy-mm-dd", env.Now()));
  config.WriteString("skip", skipDate);
  config.UpdateFile();
}
