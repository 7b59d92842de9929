#pragma once
// Command-line switches: "/edit", "-edit", "--edit" and "\edit" in any letter case.
#include <string>
#include <string_view>
#include <vector>

// arguments: the program's arguments without the program path.
bool HasSwitchIn(const std::vector<std::string>& arguments, std::string_view name);
