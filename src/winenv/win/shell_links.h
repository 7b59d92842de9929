#pragma once
// Registry texts, the desktop folder and shell shortcuts (.lnk). All texts are 8-bit ANSI.
#include <windows.h>

#include <string>

#include "winenv/win/registry.h"

// The CurrentVersion key that holds the shell folders of the running system (by its version class).
[[nodiscard]] std::string WindowsCurrentVersionKey();
// The current user's desktop folder as the registry's "Shell Folders" key gives it, unexpanded; "" when
// not known. The caller checks that it names an existing folder.
[[nodiscard]] std::string GetDesktopFolder();
// Writes a shortcut to the target with the icon of index 1 (the second) of the icon file. A link path
// that names an existing folder gets the target's bare name; the file always ends in ".lnk" and
// replaces an existing one. Returns the shortcut file's path, or "" when saving failed or no file exists
// there after it. Throws Exception when the shell-link object cannot be created. COM is initialised and
// uninitialised within the call.
std::string CreateShortcut(const std::string& target, const std::string& linkPath, const std::string& arguments,
                           const std::string& description, const std::string& workingFolder,
                           const std::string& iconFile);
// CreateShortcut over the given COM class in place of the shell's link object (CLSID_ShellLink).
std::string CreateShortcutOfClass(const CLSID& linkClass, const std::string& target, const std::string& linkPath,
                                  const std::string& arguments, const std::string& description,
                                  const std::string& workingFolder, const std::string& iconFile);
