#pragma once
// What a clean synchronisation records in section "dates" of the client configuration, so that the
// next start finds the local copy up to date.
#include <string>

#include "client/start/client_environment.h"

// Writes into the configuration file that ConfigFileName names: `kvelaupdate` := the marker text
// when it is not empty (else left as it is), `check` := today as "yyyy-mm-dd", `skip` := the
// last-write time of the network folder's skip-list file as DateTimeText, or empty without one; and
// removes the unfinished mark, in the same write.
void SaveUpdateDates(IClientEnvironment& env, const std::string& networkRoot, const std::string& requiredStamp);

// Records in the configuration that a run is about to change the mirror: `unfinished` := now as
// "yyyy-mm-dd hh:mm:ss". True only when the file then holds the mark (it is read back): a run that
// cannot leave the mark must not change the mirror, since an interruption would go unnoticed.
[[nodiscard]] bool MarkMirrorUnfinished(IClientEnvironment& env);
