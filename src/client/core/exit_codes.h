#pragma once
// The exit codes of the client's process, which the calling batch file acts on: every job that ends
// a start hands one of them back.
constexpr int ExitStartLocal = 0;
constexpr int ExitStartNetwork = 1;
constexpr int ExitNeedsSetup = 2;
