#include "client/program/win/progress_run.h"

#include <utility>

#include "client/core/client_ini_layout.h"
#include "client/mirror/folder_scan.h"
#include "client/mirror/win/win_folder_lister.h"
#include "client/mirror/win/win_sync_files.h"
#include "client/program/win/installation_turn.h"
#include "client/program/win/sync_launcher.h"
#include "client/program/win/win_client_environment.h"
#include "client/progress/win/progress_window.h"
#include "fs/win/lock_file.h"
#include "fs/win/restart_manager_holders.h"
#include "fs/win/win_drive_system.h"
#include "paths/paths.h"
#include "text/win/ansi.h"
#include "text/win/win_system_text.h"

int RunProgressWindow(TClientState& state, TClientSetup setup, bool useErrorLevel) {
  MarkStart(state.Trace, "windowing");
  TWinFolderLister lister;
  TWinSyncFiles files;
  TWinClientEnvironment environment(state);
  TWinClientLauncher launcher(state, useErrorLevel);
  TWinSystemText text;
  TRestartManagerHolders holders;
  // One run at a time on the local folder: the lock goes with the process, however it ends. It
  // outlives the window, whose run may still ask it as the window goes.
  TLockFile lock(AnsiToWide(AddBackslash(setup.LocalDir) + ClientIni::LockFileName));
  TProgressWindow form({lister, files, environment, launcher, &text, &holders});
  form.Sync.LocalRoot = std::move(setup.LocalDir);
  form.Sync.NetworkRoot = std::move(setup.NetworkDir);
  form.Sync.AppCommand = std::move(setup.AppCommand);
  form.Sync.RequiredStamp = std::move(setup.MarkerText);
  form.Sync.SkipList = std::move(setup.SkipList);
  TWinDriveSystem drives;
  form.Sync.ListingsInFlight = ListingsInFlightFor(form.Sync.NetworkRoot, setup.Listings,
                                                   [&drives](char letter) { return drives.DriveType(letter); });
  if (setup.Copies > 0) form.Sync.CopyWorkers = setup.Copies;
  if (setup.Unfinished) form.MirrorUnfinished();
  form.Sync.AwaitTurn = InstallationTurn(form, lock, environment, setup.WaitSeconds);
  form.Sync.EndTurn = [&lock] { lock.Release(); };
  // Without its window the local copy cannot be brought up to date: the start goes to the network.
  if (!form.Create()) return launcher.RunNetworkClient(form.Sync.NetworkRoot, form.Sync.AppCommand);
  MarkStart(state.Trace, "created");
  return form.ShowAndRun(state.Trace);
}
