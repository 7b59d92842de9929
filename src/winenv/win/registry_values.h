#pragma once
// Registry values of every type and listings of a key, for the configuration's registry backend.
// Names and texts are 8-bit in the ANSI code page at this interface.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// A value's registry type and its bytes as stored.
struct TRegistryData {
  DWORD Type = REG_NONE;
  std::string Bytes;
};

// The value of an open key; nothing when it is missing or cannot be read. A value that changes size
// while it is read is asked for again.
[[nodiscard]] std::optional<TRegistryData> ReadRegistryData(HKEY key, const std::wstring& name);

// The names of the key's subkeys, or of its values, in the registry's order; names of any length
// (value names reach 16,383 characters). False when the key cannot be listed.
bool ListRegistrySubkeys(HKEY key, std::vector<std::string>& names);
bool ListRegistryValueNames(HKEY key, std::vector<std::string>& names);
