// The run's copy on real files: complete only when the target holds the size the scan saw. (A share
// that goes away in the middle of a file makes Wine's copy report success over a part; the SMB
// fault tests show that case itself.)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "client/win/sync_files_win.h"
#include "support/win/scratch_folder.h"

namespace {

TEST(WinSyncFiles, CopyIsCompleteOnlyWithTheSizeTheScanSaw) {
  ScratchFolder scratch(L"kvela-copy");
  const std::wstring source = scratch.Join(L"zdroj.dat");
  const std::wstring target = scratch.Join(L"cíl.dat");
  ASSERT_TRUE(WriteFileBytes(source, "twelve bytes"));
  TWinSyncFiles files;
  const struct {
    const char* name;
    int64_t size;
    bool complete;
  } cases[] = {
      {"the size the scan saw", 12, true},
      // The file changed, or the copy was cut short: either way not the file the scan compared.
      {"more than was copied", 4096, false},
      {"less than was copied", 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files.Copy(source, target, c.size), c.complete);
    EXPECT_EQ(ReadFileBytes(target).value_or("<missing>"), "twelve bytes");
  }
  EXPECT_FALSE(files.Copy(scratch.Join(L"nic.dat"), target, 0));
}

}  // namespace
