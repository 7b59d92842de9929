// A workstation whose ANSI code page is UTF-8 (the Windows setting "Beta: use Unicode UTF-8 for
// worldwide language support"). Wine takes that code page from a locale whose Windows counterpart
// has none of its own; ctest runs this suite in such a process (client_utf8_code_page, which
// starts Wine with LC_ALL=hi_IN.UTF-8). Wine converts to UTF-8 with flags that Windows refuses, so
// the suite puts Windows' rule in front of the conversion. Disabled in the ordinary run, whose
// code page is 1250.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/mirror/folder_scan.h"
#include "client/mirror/win/win_folder_lister.h"
#include "forwarding_lister.h"
#include "support/win/scratch_folder.h"
#include "support/win/windows_conversion_rules.h"
#include "text/win/ansi.h"

namespace {

class NoProgress : public IScanProgress {
public:
  void ShowPath(const std::string&) override {}
};

// The real file system, with a bound on the listings: a scan that climbs into "." and ".." fails
// instead of running without end.
class BoundedLister final : public ForwardingLister {
public:
  explicit BoundedLister(int limit) : limit_(limit) {}
  uint32_t ListFolder(const std::wstring& folder, std::vector<TSearchRec64>& entries) override {
    if (++listings_ > limit_) throw std::runtime_error("the scan lists more folders than the tree has");
    return ForwardingLister::ListFolder(folder, entries);
  }

private:
  int limit_;
  int listings_ = 0;
};

class DISABLED_AnsiCodePage65001 : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8))
        << "this suite needs Wine's ANSI code page 65001: run it as ctest's client_utf8_code_page, which starts "
           "Wine with LC_ALL=hi_IN.UTF-8 (the locale compiled into the build's locale folder)";
    ASSERT_TRUE(rules_.Active()) << "the program's import of WideCharToMultiByte could not be replaced";
    // Windows' answer, as the product gets it: flags refused for UTF-8.
    char out[8];
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"ab", 2, out, 8, nullptr, nullptr), 0);
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  }

  TWindowsConversionRules rules_;
  ScratchFolder scratch_{L"kvela-utf8"};
};

TEST_F(DISABLED_AnsiCodePage65001, NamesConvertAndTheScanSeesEachFolderOnce) {
  const std::wstring czech = L"\u00DA\u010Detnictv\u00ED";  // Účetnictví
  EXPECT_EQ(WideToAnsi(czech + L".txt"), "\xC3\x9A\xC4\x8D" "etnictv\xC3\xAD.txt");
  EXPECT_EQ(AnsiToWide(WideToAnsi(czech)), czech);

  const std::wstring net = scratch_.MakeFolder(L"net");
  const std::wstring loc = scratch_.MakeFolder(L"loc");
  scratch_.MakeFolder(L"net\\Sub");
  scratch_.MakeFolder(L"net\\" + czech);
  ASSERT_TRUE(WriteFileBytes(net + L"\\a.txt", "a"));
  ASSERT_TRUE(WriteFileBytes(net + L"\\Sub\\s.txt", "s"));
  ASSERT_TRUE(WriteFileBytes(net + L"\\" + czech + L"\\" + czech + L".txt", "u"));
  ASSERT_TRUE(CopyFileW((net + L"\\a.txt").c_str(), (loc + L"\\a.txt").c_str(), FALSE));
  ASSERT_TRUE(WriteFileBytes(loc + L"\\surplus.txt", "x"));

  BoundedLister files(20);
  NoProgress progress;
  TFolderScan scan(files, progress);
  scan.NetworkRoot = WideToAnsi(net);
  ASSERT_NO_THROW(scan.ScanFolder(loc, net));

  std::vector<std::wstring> folders;
  for (const TDirContent& content : scan.DirContents) folders.push_back(content.NetworkDir());
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::wstring>{net, net + L"\\Sub", net + L"\\" + czech}));
  EXPECT_EQ(scan.FilesToCopy, 2);
  EXPECT_EQ(scan.DeleteList, std::vector<std::wstring>{loc + L"\\surplus.txt"});
  for (const TDirContent& content : scan.DirContents) {
    for (int32_t i = 0; i < content.Count(); ++i) {
      const TSearchRec64& rec = content.Item(i).Rec;
      EXPECT_EQ(rec.Name, WideToUtf8(rec.WideName));
      EXPECT_FALSE(rec.NameLossy);
    }
  }
}

// The batch files are written in the console's code page, UTF-8 here too: Windows refuses the
// no-best-fit flag and the used-default pointer for it, and a conversion that passed them wrote no
// batch file at all.
TEST_F(DISABLED_AnsiCodePage65001, BatchFileTextConvertsToTheConsoleCodePage) {
  ASSERT_EQ(GetOEMCP(), static_cast<UINT>(CP_UTF8)) << "this case needs the console code page 65001 as well";
  bool exact = false;
  EXPECT_EQ(WideToOem(L"C:\\\u00DA\u010Detn\u00ED \u4E2D", exact), "C:\\\xC3\x9A\xC4\x8D" "etn\xC3\xAD \xE4\xB8\xAD");
  EXPECT_TRUE(exact);
}

}  // namespace
