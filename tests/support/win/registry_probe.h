#pragma once
// Looking at single registry values by path, as the tests check what the programs wrote.
#include <windows.h>

#include <optional>
#include <string>

// The bytes of the value at a path whose part after the last backslash is the value name and whose
// part before it a subkey of the root, opened for reading. Nothing when the key or value is missing
// or the value is of another type than the one asked for.
[[nodiscard]] std::optional<std::string> ReadRegistryValue(HKEY root, const std::string& path, DWORD type);
// The value at such a path exists, whatever its type.
[[nodiscard]] bool RegistryValueExists(HKEY root, const std::string& path);
