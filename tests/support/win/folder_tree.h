#pragma once
// A folder's whole content as the tests compare it.
#include <map>
#include <string>

// Every file below the folder with its bytes, and every folder as "<folder>", by relative path.
[[nodiscard]] std::map<std::wstring, std::string> TreeOf(const std::wstring& folder);
