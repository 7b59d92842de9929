// Benchmark probe: how quickly the progress window of another process answers while it copies.
// Waits for the window, then, while one of its panels is open (the window is taller than when it was
// first seen shown), sends it WM_NULL with SendMessageTimeout every 5 ms, the way Windows decides
// whether a window hangs, and prints the answer times until the window is gone.
// Usage: window_probe [<seconds to wait for the window>]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr UINT kGiveUpMs = 5000;  // an answer slower than this counts as this

int OuterHeight(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect.bottom - rect.top;
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  const int waitSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
  HWND form = nullptr;
  for (int i = 0; i < waitSeconds * 200 && form == nullptr; ++i) {
    form = FindWindowW(L"TForm1", L"KvelaClient v1.0");
    if (form == nullptr) Sleep(5);
  }
  if (form == nullptr) {
    std::fprintf(stderr, "window_probe: no progress window appeared\n");
    return 1;
  }
  // The window is found while it is still being built: its collapsed height is the one it is shown with.
  while (IsWindow(form) && !IsWindowVisible(form)) Sleep(1);
  const int collapsed = OuterHeight(form);
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  std::vector<double> answers;
  int unanswered = 0;
  while (IsWindow(form)) {
    if (IsWindowVisible(form) && OuterHeight(form) > collapsed) {
      LARGE_INTEGER start{}, stop{};
      DWORD_PTR result = 0;
      QueryPerformanceCounter(&start);
      const bool answered = SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, kGiveUpMs, &result) != 0;
      QueryPerformanceCounter(&stop);
      double ms = 1000.0 * static_cast<double>(stop.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
      if (!answered && IsWindow(form)) {
        ++unanswered;
        ms = std::max(ms, static_cast<double>(kGiveUpMs));
      }
      if (answered || IsWindow(form)) answers.push_back(ms);
    }
    Sleep(5);
  }
  std::printf("samples %zu\nunanswered %d\np50_ms %.1f\np99_ms %.1f\nmax_ms %.1f\n", answers.size(), unanswered,
              Percentile(answers, 0.50), Percentile(answers, 0.99), answers.empty() ? 0.0 : *std::max_element(answers.begin(), answers.end()));
  return answers.empty() ? 1 : 0;
}
