#pragma once
// Setting a file's owner and access list in tests, as an administrator's icacls would.
#include <string>

// Gives the file the owner and the access list that an SDDL text names ("O:BA" for the owner,
// "D:P(A;;FA;;;SY)..." for a protected list, "D:NO_ACCESS_CONTROL" for none); parts the text leaves
// out stay as they are. True when the platform took them.
[[nodiscard]] bool SetFileSecurity(const std::wstring& path, const std::wstring& sddl);
