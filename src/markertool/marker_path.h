#pragma once
// Where the force-update marker goes: next to the running tool, whatever folder that is.
#include <string>
#include <string_view>

// The folder part of the program's own path (up to and including its last backslash) followed by
// the marker's file name; empty when the path holds no backslash, so that nothing gets written.
std::wstring MarkerPath(std::wstring_view ownPath);
