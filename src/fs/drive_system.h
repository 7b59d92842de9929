#pragma once
// What the drive logic asks of the platform. The Win32 implementation is TWinDriveSystem; tests
// give a fake drive table, a fake subst command and a fake clock.
#include <cstdint>
#include <optional>
#include <string>

class IDriveSystem {
public:
  virtual ~IDriveSystem() = default;
  // The platform's drive type of letter + ":\" (0 unknown, 1 no root folder, 2 removable, 3 fixed,
  // 4 network, 5 CD or DVD, 6 RAM disk). The letter is always an upper-case "A" to "Z".
  virtual uint32_t DriveType(char letter) = 0;
  // The device table's answer for letter + ":" as it stands, code-0 separators included (ANSI code
  // page); nothing when the platform answers nothing.
  virtual std::optional<std::string> DosDeviceTarget(char letter) = 0;
  // True when letter + ":\" can be made the current folder; the current folder is left as it was.
  virtual bool CanEnterRoot(char letter) = 0;
  // Starts the system's subst command with these arguments and does not wait for it. True when the
  // command was started.
  [[nodiscard]] virtual bool StartSubst(const std::string& arguments) = 0;
  // Blocks the calling thread for this long.
  virtual void Sleep(uint32_t milliseconds) = 0;
};
