#pragma once
// The drive queries, the subst command and the clock of the running Windows.
#include "fs/drive_system.h"

class TWinDriveSystem final : public IDriveSystem {
public:
  uint32_t DriveType(char letter) override;
  std::optional<std::string> DosDeviceTarget(char letter) override;
  bool CanEnterRoot(char letter) override;
  [[nodiscard]] bool StartSubst(const std::string& arguments) override;
  void Sleep(uint32_t milliseconds) override;
};
