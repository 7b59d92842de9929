#pragma once
// Reading texts from the registry. Texts are 8-bit in the ANSI code page.
#include <windows.h>

#include <string>

// The text of a plain or expandable string value (as stored: environment references stay unexpanded),
// up to its first character with code 0. The default when the key cannot be opened for reading, the
// value is missing or it is not a string value.
[[nodiscard]] std::string ReadRegistryText(HKEY root, const std::string& keyPath, const std::string& valueName,
                                           const std::string& defaultText);
