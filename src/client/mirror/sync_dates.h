#pragma once
// What a synchronisation records beside the mirror in the client configuration: the unfinished mark
// and the plan of the files it writes before it changes the mirror, and the dates of a clean run,
// which remove both, so that the next start finds the local copy up to date.
#include <optional>
#include <string>

#include "client/mirror/update_plan.h"
#include "client/core/client_environment.h"

// Writes into the configuration file that ConfigFileName names: `kvelaupdate` := the marker text
// when it is not empty (else left as it is), `check` := today as "yyyy-mm-dd", `skip` := the
// last-write time of the network folder's skip-list file as DateTimeText, or empty without one; and
// removes the unfinished mark, in the same write. The plan goes once the mark is seen gone.
void SaveUpdateDates(IClientEnvironment& env, const std::string& networkRoot, const std::string& requiredStamp);

// Records that a run is about to change the mirror: first the plan of the files it will write
// (its Stamp set here), on the disk beside the configuration, then `unfinished` := now as
// "yyyy-mm-dd hh:mm:ss" in the configuration. True only when both are there (the mark is read
// back): a run that cannot leave them must not change the mirror, since an interruption would go
// unnoticed, or its torn files be trusted. False leaves the path that could not be written.
[[nodiscard]] bool MarkMirrorUnfinished(IClientEnvironment& env, TUpdatePlan plan, std::string& unwritable);

// The files that a run which did not complete may have written: none (no value) when the
// configuration holds no unfinished mark; else that run's plan, or, when its plan is missing,
// unreadable or belongs to another mark, a plan of every file.
[[nodiscard]] std::optional<TUpdatePlan> ReadUnfinishedPlan(IClientEnvironment& env);

// The plan's file: the configuration's path with the extension "plan".
[[nodiscard]] std::string UpdatePlanPath(IClientEnvironment& env);
