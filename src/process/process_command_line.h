#pragma once
// The command line a program is started with. The program path comes from the configuration, so it
// is checked before it reaches the platform: a path that cannot name a file is never started.
#include <string>
#include <string_view>

// True when the path names a Windows Installer package: its extension, trimmed, is "MSI" in any
// letter case ("client.msi.exe" is not one).
[[nodiscard]] bool IsPackagePath(std::string_view program);

// Every run of backslashes becomes one backslash; a path that begins with two (UNC, "\\?\") keeps
// that leading pair.
[[nodiscard]] std::string ReduceBackslashes(std::string_view path);

// True when the path can be handed to the platform as a program: 1 to 255 characters, no double
// quote (it would end the quoted path early) and no control character.
[[nodiscard]] bool IsStartablePath(std::string_view path);

// The program path in double quotes, so that no blank in it can split it, followed by one blank and
// the parameters when there are any.
[[nodiscard]] std::string ProcessCommandLine(std::string_view program, std::string_view parameters);
