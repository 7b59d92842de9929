// Benchmark: the product's snapshot scan of a network folder tree against its local mirror, over
// the real file system. Prints the time of the scan alone (process start-up not included) and the
// growth of the peak working set over the scan, per network file.
// Usage: scan_bench <local folder> <network folder>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/mirror/folder_scan.h"
#include "client/mirror/win/win_folder_lister.h"
#include "fs/win/win_drive_system.h"
#include "text/win/ansi.h"

namespace {

// The window would show each path; the benchmark only counts them.
class CountedProgress final : public IScanProgress {
public:
  void ShowPath(const std::string& path) override { Characters += path.size(); }
  std::size_t Characters = 0;
};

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

[[nodiscard]] bool Memory(PROCESS_MEMORY_COUNTERS& counters) {
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) != FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: scan_bench <local folder> <network folder> [<folders listed at once>]\n");
    return 2;
  }
  const std::wstring localDir = AnsiToWide(argv[1]);
  const std::wstring networkDir = AnsiToWide(argv[2]);

  TWinFolderLister files;
  CountedProgress progress;
  TFolderScan scan(files, progress);
  scan.NetworkRoot = argv[2];
  // As the client chooses, unless the command line says.
  TWinDriveSystem drives;
  scan.ListingsInFlight = ListingsInFlightFor(argv[2], argc == 4 ? std::max(1, std::atoi(argv[3])) : 0,
                                              [&drives](char letter) { return drives.DriveType(letter); });

  PROCESS_MEMORY_COUNTERS before{}, after{};
  LARGE_INTEGER frequency{}, start{}, stop{};
  if (!Memory(before) || !QueryPerformanceFrequency(&frequency)) return 1;
  const double cpuStart = CpuMilliseconds();
  QueryPerformanceCounter(&start);
  scan.ScanFolder(localDir, networkDir);
  QueryPerformanceCounter(&stop);
  const double cpu = CpuMilliseconds() - cpuStart;
  if (!Memory(after)) return 1;

  long long items = 0;
  for (const TDirContent& content : scan.DirContents) items += content.Count();
  const double milliseconds = 1000.0 * static_cast<double>(stop.QuadPart - start.QuadPart) /
                              static_cast<double>(frequency.QuadPart);
  const long long growth = static_cast<long long>(after.PeakWorkingSetSize) -
                           static_cast<long long>(before.PeakWorkingSetSize);
  std::printf("scan_ms %.1f\nscan_cpu_ms %.1f\n", milliseconds, cpu);
  std::printf("files %lld\nfolders %zu\nto_copy %d\nbytes_to_copy %lld\nto_delete %zu\nfailed_listings %zu\n", items,
              scan.DirContents.size(), scan.FilesToCopy, static_cast<long long>(scan.BytesToCopy),
              scan.DeleteList.size(), scan.FailedListings.size());
  std::printf("peak_ws_before %zu\npeak_ws_after %zu\npeak_growth_bytes %lld\n", before.PeakWorkingSetSize,
              after.PeakWorkingSetSize, growth);
  std::printf("bytes_per_file %.0f\n", items > 0 ? static_cast<double>(growth) / static_cast<double>(items) : 0.0);
  return 0;
}
