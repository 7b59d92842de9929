#pragma once
// A second name of a folder that no comparison of path texts can match with the first.
#include <string>

// Under Wine: the folder through the drive Z:, which maps the host's root, so that
// "C:\users\...\x" is also "Z:\...\drive_c\users\...\x". Empty where there is no such name, or
// when the name found does not reach the same folder.
[[nodiscard]] std::wstring HostAliasOf(const std::wstring& folder);
// What a test that needs it asks for.
inline constexpr const char* HostAliasRequirement =
    "a second name of the folder is needed: Wine's drive Z: mapping the host's root, and the prefix's "
    "dosdevices\\c: leading to drive_c";
