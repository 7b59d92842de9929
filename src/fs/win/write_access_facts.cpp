#include "fs/win/write_access_facts.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "base/win/handles.h"
#include "paths/win/platform_path.h"
#include "text/win/ansi.h"

namespace {

// "S-1-..." of a SID; empty when it is no valid SID.
std::string SidText(PSID sid) {
  if (sid == nullptr || !IsValidSid(sid)) return std::string();
  TLocalMemory<wchar_t> text;
  if (!ConvertSidToStringSidW(sid, text.put())) return std::string();
  return WideToAnsi(text.get());
}

// The SID of the user this process runs as; empty (and the error set) when the token cannot say.
std::string CurrentUserSid(uint32_t& error) {
  TKernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) {
    error = GetLastError();
    return std::string();
  }
  DWORD size = 0;
  (void)GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
    error = GetLastError();
    return std::string();
  }
  return SidText(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid);
}

void AddAllowEntries(PACL dacl, std::vector<TAllowEntry>& allowed) {
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    const ACE_HEADER& header = *static_cast<const ACE_HEADER*>(ace);
    // Only handed down to files created in a folder; says nothing about this file.
    if ((header.AceFlags & INHERIT_ONLY_ACE) != 0) continue;
    switch (header.AceType) {
      case ACCESS_ALLOWED_ACE_TYPE:
      case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
        // The two share their layout: the header, the mask, then the SID.
        auto* entry = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        allowed.push_back({SidText(&entry->SidStart), entry->Mask});
        break;
      }
      case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
      case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
        // The mask stands where it stands in every allow entry; whom it names is not read.
        allowed.push_back({std::string(), static_cast<ACCESS_ALLOWED_OBJECT_ACE*>(ace)->Mask});
        break;
      default:
        // Deny entries are left out: a file they might protect is taken as unprotected.
        break;
    }
  }
}

}  // namespace

TWriteAccessFacts ReadWriteAccessFacts(const std::string& path) {
  TWriteAccessFacts facts;
  facts.CurrentUser = CurrentUserSid(facts.Error);
  if (facts.Error != 0) return facts;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  TLocalMemory<void> descriptor;
  const DWORD error =
      GetNamedSecurityInfoW(PlatformPath(path).c_str(), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl, nullptr,
                            descriptor.put());
  if (error != ERROR_SUCCESS) {
    facts.Error = error;
    return facts;
  }
  facts.Owner = SidText(owner);
  if (dacl == nullptr) {
    facts.NoAccessList = true;
  } else {
    AddAllowEntries(dacl, facts.Allowed);
  }
  return facts;
}
