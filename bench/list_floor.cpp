// Benchmark floor: lists every folder of the given trees once with FindFirstFileW / FindNextFileW
// and does nothing else. Prints the time of the listings alone (process start-up not included), and
// the wall-clock moments the program entered main and ended its listings (microseconds since 1970)
// and the CPU time it had used on entering main, so that the bench can tell its process start and
// end from the listings.
// Usage: list_floor <folder> [<folder> ...]
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "text/win/ansi.h"
#include "base/win/handles.h"

namespace {

bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// User and kernel time of this process so far, in milliseconds: less disturbed by other load on
// the machine than the elapsed time.
double CpuMilliseconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME& t) {
    return static_cast<double>(static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) / 10'000.0;
}

// The wall-clock time in microseconds since 1970.
unsigned long long WallMicroseconds() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const unsigned long long ticks = static_cast<unsigned long long>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
  return (ticks - 116444736000000000ULL) / 10;
}

// Lists the tree below the folder, each folder once; returns the number of entries seen.
long long ListTree(const std::wstring& root, long long& folders) {
  long long entries = 0;
  std::vector<std::wstring> pending{root};
  WIN32_FIND_DATAW data;
  while (!pending.empty()) {
    const std::wstring folder = std::move(pending.back());
    pending.pop_back();
    ++folders;
    const TFindHandle find(FindFirstFileW((folder + L"\\*.*").c_str(), &data));
    if (!find.valid()) continue;
    do {
      ++entries;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsDotEntry(data.cFileName)) {
        pending.push_back(folder + L"\\" + data.cFileName);
      }
    } while (FindNextFileW(find.get(), &data));
  }
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned long long entered = WallMicroseconds();
  const double enteredCpu = CpuMilliseconds();
  if (argc < 2) {
    std::fprintf(stderr, "usage: list_floor <folder> [<folder> ...]\n");
    return 2;
  }
  std::vector<std::wstring> roots;
  for (int i = 1; i < argc; ++i) roots.push_back(AnsiToWide(argv[i]));

  LARGE_INTEGER frequency{}, start{}, stop{};
  QueryPerformanceFrequency(&frequency);
  long long entries = 0, folders = 0;
  const double cpuStart = CpuMilliseconds();
  QueryPerformanceCounter(&start);
  for (const std::wstring& root : roots) entries += ListTree(root, folders);
  QueryPerformanceCounter(&stop);
  const double cpu = CpuMilliseconds() - cpuStart;
  const unsigned long long listed = WallMicroseconds();

  const double milliseconds = 1000.0 * static_cast<double>(stop.QuadPart - start.QuadPart) /
                              static_cast<double>(frequency.QuadPart);
  std::printf("floor_ms %.1f\nfloor_cpu_ms %.1f\nfolders %lld\nentries %lld\nentered_us %llu\nentered_cpu_ms %.0f\n"
              "listed_us %llu\n",
              milliseconds, cpu, folders, entries, entered, enteredCpu, listed);
  return 0;
}
