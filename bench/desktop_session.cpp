// Benchmark helper: holds the session's desktop open while the bench runs. A workstation where a
// user is logged on always has its desktop. Under Wine the desktop process (explorer.exe /desktop)
// ends a moment after the last program with a window has ended, and the next program that opens a
// window first waits for a new one to start: about a second per run that no workstation spends,
// and that a console yardstick never pays. Prints "ready" once it holds the desktop, then runs
// until it is ended.
// Usage: desktop_session
#include <windows.h>

#include <cstdio>

int main() {
  // A window of this process keeps the desktop in use; it is never shown.
  const HWND window = CreateWindowExW(0, L"STATIC", L"desktop_session", 0, 0, 0, 0, 0, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "desktop_session: no window: error %lu\n", GetLastError());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
