/*
 * Parses an SDDL text into a security descriptor, takes out the owner and access list, and applies
 * to the file just the parts that were found.
 */
#include "support/win/file_security.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "base/win/handles.h"

bool SetFileSecurity(const std::wstring& path, const std::wstring& sddl) {
  // Must live until the last call, since owner and dacl point into it.
  TLocalMemory<void> descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, descriptor.put(), nullptr))
    return false;
  PSID owner = nullptr;
  BOOL ownerDefaulted = FALSE;
  PACL dacl = nullptr;
  BOOL daclPresent = FALSE, daclDefaulted = FALSE;
  if (!GetSecurityDescriptorOwner(descriptor.get(), &owner, &ownerDefaulted) ||
      !GetSecurityDescriptorDacl(descriptor.get(), &daclPresent, &dacl, &daclDefaulted))
    return false;
  SECURITY_INFORMATION parts = 0;
  if (owner != nullptr) parts |= OWNER_SECURITY_INFORMATION;
  // Protected: nothing inherited from the folder is added to the list.
  if (daclPresent) parts |= DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION;
  std::wstring name = path;
  // A list that is present but null is passed on as null with its flag set, which grants everyone
  // access.
  return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, parts, owner, nullptr, daclPresent ? dacl : nullptr,
                               nullptr) == ERROR_SUCCESS;
}
