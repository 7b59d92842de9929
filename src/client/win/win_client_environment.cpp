#include "client/win/win_client_environment.h"

#include "files/win/file_facts.h"
#include "system/win/process_facts.h"

std::string TWinClientEnvironment::OwnProgramPath() { return ::OwnProgramPath(); }

TLocalTime TWinClientEnvironment::Now() { return LocalNow(); }

bool TWinClientEnvironment::FileExists(const std::string& path) { return FileExists64(path); }

TDateTime TWinClientEnvironment::FileDate(const std::string& path) { return GetFileDate64(path); }

void TWinClientEnvironment::InstallClient(const std::string&, const std::string&, const std::string&, bool) {
  // The installation (configuration, self-copy, batch file, shortcuts) is not part of this build yet;
  // until it is, a client without its BIN folder is only synchronised.
}
