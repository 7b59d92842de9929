/*
 * Answers the client's questions about the system by forwarding each to a free function of the
 * toolkit. Only the installation also needs the shared process state, which is passed on by
 * reference, so changes made there are seen by the other holders of that state.
 */
#include "client/program/win/win_client_environment.h"

#include "client/install/win/install_client.h"
#include "fs/win/file_facts.h"
#include "fs/win/write_access_facts.h"
#include "process/win/process_facts.h"
#include "text/win/win_system_text.h"

// The leading :: matters: without it the method would call itself without end.
std::string TWinClientEnvironment::OwnProgramPath() { return ::OwnProgramPath(); }

TLocalTime TWinClientEnvironment::Now() { return LocalNow(); }

bool TWinClientEnvironment::FileExists(const std::string& path) { return FileExists64(path); }

TDateTime TWinClientEnvironment::FileDate(const std::string& path) { return GetFileDate64(path); }

std::string TWinClientEnvironment::SystemMessage(uint32_t code) { return SystemErrorText(code); }

TWriteAccessFacts TWinClientEnvironment::WriteAccessFacts(const std::string& path) {
  return ReadWriteAccessFacts(path);
}

void TWinClientEnvironment::InstallClient(const std::string& localDir, const std::string& networkDir,
                                          const std::string& appCommand, bool fromDialog) {
  ::InstallClient(state_, localDir, networkDir, appCommand, fromDialog);
}
