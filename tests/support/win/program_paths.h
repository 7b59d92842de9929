#pragma once
// Where the built programs are, as paths a Windows program under Wine can open.
#include <string>
#include <string_view>

// A host path beginning with "/" becomes the same place on Wine's drive Z: ("/a/b" gives
// "Z:\a\b"); any other path only changes from UTF-8 to UTF-16.
std::wstring WindowsPathFromHost(std::string_view hostPath);

// The programs the build made; empty in a test program that was not told where they are.
std::wstring ClientExePath();
std::wstring MarkerToolExePath();
