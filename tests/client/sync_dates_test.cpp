// What a clean run writes into section "dates", and what it leaves alone.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "client/start/update_decision.h"
#include "client/mirror/sync_dates.h"
#include "config/config.h"
#include "fake_client_environment.h"

namespace {

const std::string Ini = "C:\\Kvela\\KvelaClient.ini";
const std::string FallbackIni = "C:\\KvelaClient\\KvelaClient.ini";
const std::string Net = "\\\\srv\\kvela";
const std::string Skip = Net + "\\KvelaLocalUpdateSkip.txt";
const std::string Dirs = "[dirs]\r\nlocal=C:\\Kvela\r\nnetwork=\\\\srv\\kvela\r\napp=KvelaGen.exe\r\n";

// The keys of the configuration file as the client reads them; "<none>" for a missing key.
std::map<std::string, std::string> Keys(FakeClientEnvironment& env, const std::string& path) {
  TConfig config(env.Files());
  config.OpenIniFile(path);
  config.SetReadOnly(true);
  std::map<std::string, std::string> keys;
  for (const char* section : {"dirs", "dates"}) {
    config.SelectSection(section);
    for (const char* key : {"local", "network", "app", "kvelaupdate", "check", "skip"})
      keys[std::string(section) + "." + key] = config.ReadString(key, "<none>");
  }
  for (auto it = keys.begin(); it != keys.end();) it = it->second == "<none>" ? keys.erase(it) : std::next(it);
  return keys;
}

TEST(SaveUpdateDates, WritesMarkerTodayAndSkipListTime) {
  struct Case {
    const char* name;
    std::string stamp;
    bool skipList;
    std::string kvelaupdate, skip;
  };
  const Case cases[] = {
      {"marker and skip list", "15.12.2026 10:11:12", true, "15.12.2026 10:11:12", "2025-12-14 06:00:00"},
      // Without a marker text the stored one stays; without a skip list `skip` is empty.
      {"neither", "", false, "old", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClientEnvironment env;
    env.PutFile(Ini, Dirs + "[dates]\r\nkvelaupdate=old\r\ncheck=2026-12-01\r\nskip=2025-01-01 00:00:00\r\n");
    if (c.skipList) env.PutFile(Skip, "Temp\r\n", 46005.25);
    SaveUpdateDates(env, Net, c.stamp);
    EXPECT_EQ(Keys(env, Ini), (std::map<std::string, std::string>{{"dirs.local", "C:\\Kvela"},
                                                                   {"dirs.network", Net},
                                                                   {"dirs.app", "KvelaGen.exe"},
                                                                   {"dates.kvelaupdate", c.kvelaupdate},
                                                                   {"dates.check", "2026-12-15"},
                                                                   {"dates.skip", c.skip}}));
  }
}

TEST(SaveUpdateDates, GoesToTheFileTheConfigurationWasFoundIn) {
  // No configuration beside the program, but the fallback file: the dates go there, with a skip
  // list found below a network folder given with its trailing backslash.
  FakeClientEnvironment env;
  env.PutFile(FallbackIni, "[dates]\r\ncheck=2026-12-01\r\n");
  env.PutFile(Skip, "Temp\r\n", 46005.5);
  SaveUpdateDates(env, Net + "\\", "");
  EXPECT_FALSE(env.store.Has(Ini));
  EXPECT_EQ(Keys(env, FallbackIni), (std::map<std::string, std::string>{
                                            {"dates.check", "2026-12-15"}, {"dates.skip", "2025-12-14 12:00:00"}}));
}

}  // namespace
