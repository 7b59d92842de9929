/*
 * Reads the child's start-up time limit from the configuration and derives the longer limit of the
 * swap copy from it.
 */
#include "client/liveupdate/ready_timeout.h"

#include <cstdint>

#include "client/liveupdate/live_update.h"
#include "client/core/client_ini_layout.h"
#include "config/config.h"

unsigned long ReadyTimeoutSeconds(IFileStore& files, const std::string& configPath) {
  TConfig config(files);
  config.OpenIniFile(configPath);
  config.SetReadOnly(true);
  config.SelectSection(ClientIni::LiveUpdateSection);
  const int32_t seconds = config.ReadInteger(ClientIni::ReadyTimeoutKey, 0);
  // The sign is tested before the cast, which would turn a negative value into a huge one.
  if (seconds <= 0 || static_cast<unsigned long>(seconds) > MaxReadyTimeoutSeconds) return DefaultReadyTimeoutSeconds;
  return static_cast<unsigned long>(seconds);
}

unsigned long SwapCopyReadyTimeoutSeconds(unsigned long readyTimeoutSeconds) {
  constexpr unsigned long kStartMarginSeconds = 10;
  // 20 attempts of 1000 ms make 20 seconds, so a limit of 60 becomes 60 + 20 + 10 = 90.
  constexpr unsigned long kHeldFileWaitSeconds = LiveUpdateAttempts * LiveUpdateAttemptDelayMs / 1000;
  return readyTimeoutSeconds + kHeldFileWaitSeconds + kStartMarginSeconds;
}
