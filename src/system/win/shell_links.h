#pragma once
// Registry texts, the desktop folder and shell shortcuts (.lnk). All texts are 8-bit ANSI.
#include <windows.h>

#include <string>

// The value's text, or the default when the key cannot be opened, the value is missing or is not a
// string value.
[[nodiscard]] std::string ReadRegistryText(HKEY root, const std::string& keyPath, const std::string& valueName,
                                           const std::string& defaultText);
// The CurrentVersion key that holds the shell folders of the running system.
[[nodiscard]] std::string WindowsCurrentVersionKey();
// The current user's desktop folder; "" when not known.
[[nodiscard]] std::string GetDesktopFolder();
// Writes a shortcut; returns the shortcut file's full path, or "" when no file exists there after
// saving. Throws Exception when the shell-link object cannot be created.
std::string CreateShortcut(const std::string& target, const std::string& linkPath, const std::string& arguments,
                           const std::string& description, const std::string& workingFolder,
                           const std::string& iconFile);
