#pragma once
// Creating a folder together with its missing parents, by wide names.
#include <string>

// Creates the folder and every missing parent, from the deepest existing one down; true when the
// folder exists afterwards. Trailing separators are ignored. The root ("C:\", "\\server\share",
// "\\?\C:\", "\\?\UNC\server\share") is never created: a missing root, an empty path and a name
// without a folder part are false. A prefixed path is used name by name exactly as given ("report."
// stays itself); any other gets the long-path prefix where its length needs it.
[[nodiscard]] bool ForceFolderChainW(std::wstring path);
