#pragma once
// The decision whether the local copy needs an update, from the client configuration KvelaClient.ini
// and the network folder's marker and skip list.
#include <string>
#include <vector>

#include "client/core/client_environment.h"
#include "client/core/config_file.h"
#include "client/core/client_ini_layout.h"

// Decisions of LoadClientConfig.
constexpr int NotConfigured = -1;
constexpr int UpToDate = 0;
constexpr int UpdateNeeded = 1;
// A control file of the network folder (the marker, the skip list) exists but cannot be read: the
// share cannot say what to mirror or skip, so nothing is mirrored and the start goes to the network.
constexpr int ShareUnreadable = 3;

// What LoadClientConfig reads.
struct TClientSetup {
  std::string LocalDir;
  std::string NetworkDir;
  std::string AppCommand;
  std::string MarkerText;
  std::vector<std::string> SkipList;
  // A run that changed the mirror did not complete: the mirror may be a mix.
  bool Unfinished = false;
  // How long to wait for another start's update of the same folder (ClientIni::WaitKey).
  int WaitSeconds = ClientIni::DefaultWaitSeconds;
  // How many folders are listed and files copied at once (ClientIni::ListingsKey, CopiesKey); 0:
  // the run's own defaults.
  int Listings = 0;
  int Copies = 0;
};

// Reads the configuration and the network folder's marker and skip list, logs each reason for an
// update, installs the client when its BIN folder is missing, and returns the decision.
[[nodiscard]] int LoadClientConfig(IClientEnvironment& env, TClientSetup& setup);
