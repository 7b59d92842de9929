#include "client/core/config_file.h"

#include "client/core/client_ini_layout.h"
#include "client/core/update_log.h"
#include "fs/write_access.h"
#include "paths/paths.h"

namespace {

// The fallback lies in a folder that any user of the machine may create first; its file is taken
// only when nobody but its owner (the running user, the administrators or the system) may write it.
// Otherwise the start behaves as if there were no configuration, and the log says why.
bool FallbackTrusted(IClientEnvironment& env, const std::string& path) {
  const TWriteAccessFacts facts = env.WriteAccessFacts(path);
  const TWriteJudgement judgement = JudgeWriteAccess(facts);
  switch (judgement.Trust) {
    case TWriteTrust::Trusted:
      return true;
    case TWriteTrust::Unreadable:
      WriteUpdateLog(env, "Configuration not used, its owner and access cannot be read: " + LogValue(path) + " <> " +
                              LogValue(env.SystemMessage(facts.Error)));
      return false;
    case TWriteTrust::ForeignOwner:
      WriteUpdateLog(env, "Configuration not used, owned by another user: " + LogValue(path) + " <> " +
                              LogValue(judgement.Who));
      return false;
    case TWriteTrust::OthersMayWrite:
      WriteUpdateLog(env, "Configuration not used, others may write it: " + LogValue(path) + " <> " +
                              LogValue(facts.NoAccessList ? "everyone, no access list" : judgement.Who));
      return false;
  }
  return false;
}

}  // namespace

std::string ConfigFileName(IClientEnvironment& env) {
  TClientState& state = env.State();
  std::string& remembered = state.ClientIniPath;
  std::string path = remembered.empty() ? ChangeExt(env.OwnProgramPath(), ClientIni::Extension) : remembered;
  if (!state.FallbackRefused && !env.FileExists(path) && env.FileExists(ClientIni::FallbackPath)) {
    if (FallbackTrusted(env, ClientIni::FallbackPath)) {
      path = ClientIni::FallbackPath;
      remembered = path;
    } else {
      state.FallbackRefused = true;
    }
  }
  return path;
}
