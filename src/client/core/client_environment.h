#pragma once
// What the start-up logic needs from the machine and the process. The Win32 implementation is
// TWinClientEnvironment; tests give a fake with an in-memory file store, a fixed clock and a state
// of its own.
#include <cstdint>
#include <string>

#include "client/core/client_state.h"
#include "text/date_time.h"
#include "fs/file_store.h"
#include "fs/write_access.h"

class IClientEnvironment {
public:
  virtual ~IClientEnvironment() = default;
  virtual IFileStore& Files() = 0;
  // The process-wide values (ClientIniPath, InstalledElsewhere).
  virtual TClientState& State() = 0;
  // Full path of the running program file.
  virtual std::string OwnProgramPath() = 0;
  virtual TLocalTime Now() = 0;
  // Any directory entry, a folder included.
  virtual bool FileExists(const std::string& path) = 0;
  // Last write time; 0 when the file cannot be found or opened.
  virtual TDateTime FileDate(const std::string& path) = 0;
  // The system's message for a platform error code, in the system's 8-bit code page.
  virtual std::string SystemMessage(uint32_t code) = 0;
  // Who owns the file and whom its access list lets write it, and who runs this program: for a
  // configuration that another user could have put there first.
  virtual TWriteAccessFacts WriteAccessFacts(const std::string& path) = 0;
  // Installs the client into its local folder (configuration, program, batch file, shortcuts).
  virtual void InstallClient(const std::string& localDir, const std::string& networkDir,
                             const std::string& appCommand, bool fromDialog) = 0;
};
