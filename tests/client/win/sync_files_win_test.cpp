// The run's copy on real files: complete only when the target holds the size the scan saw. (A share
// that goes away in the middle of a file makes Wine's copy report success over a part; the SMB
// fault tests show that case itself.)
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/win/sync_files_win.h"
#include "files/win/host_file_tools.h"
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

// The copy enters a local folder through ForceDirs: a folder that is (or became) a link is not
// usable, and nothing is made behind it.
TEST(WinSyncFiles, ForceDirsRefusesAFolderThatIsALink) {
  ScratchFolder scratch(L"kvela-dirs");
  const std::wstring elsewhere = scratch.MakeFolder(L"jinde");
  scratch.MakeFolder(L"BIN\\Plain");
  const host_file_tools::TFolderLink link(scratch.Join(L"BIN\\Linked"), elsewhere);
  ASSERT_TRUE(link.IsMade()) << "this test needs a folder link (a junction, or a host symbolic link under Wine)";
  TWinSyncFiles files;
  const struct {
    const char* name;
    std::wstring folder;
    bool usable;
  } cases[] = {
      {"an existing folder", scratch.Join(L"BIN\\Plain"), true},
      {"a new folder and its parent", scratch.Join(L"BIN\\Nový\\Hlubší"), true},
      {"a new folder by its exact name", L"\\\\?\\" + scratch.Join(L"BIN\\tečka."), true},
      {"a link", scratch.Join(L"BIN\\Linked"), false},
      {"a link by its exact name", L"\\\\?\\" + scratch.Join(L"BIN\\Linked"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files.ForceDirs(c.folder), c.usable);
    const DWORD attributes = GetFileAttributesW(c.folder.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  }
  EXPECT_EQ(FolderEntryNames(elsewhere), std::vector<std::wstring>{});
}

}  // namespace
