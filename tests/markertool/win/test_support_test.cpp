// The shared Windows test support is trusted by every end-to-end test; these pin down the parts
// whose faults would show up there only as puzzling failures.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/scratch_folder.h"

namespace {

// Round trip through the platform's own parser: CommandLineOf joins and quotes, CommandLineToArgvW
// splits again. The list holds the texts that break naive quoting: an empty argument, blanks,
// inner quotes and backslashes before a closing quote.
TEST(QuoteArgument, CommandLineToArgvReadsItBack) {
  const std::vector<std::wstring> arguments = {
      L"plain", L"", L"with blank", L"C:\\Účetní složka\\", L"say \"hi\"", L"a\\\\b", L"trail\\",
      L"\\\"quoted\\\"", L"tab\there", L"/edit",
  };
  // The program path has a blank, so it comes back whole as back[0] only when it is quoted.
  const std::wstring line = CommandLineOf({L"C:\\Program Files\\Tool.exe", arguments, {}});
  int count = 0;
  LPWSTR* parsed = CommandLineToArgvW(line.c_str(), &count);
  ASSERT_NE(parsed, nullptr);
  // Copied before LocalFree, because the pointers and the strings they point to lie in that one
  // block.
  std::vector<std::wstring> back(parsed, parsed + count);
  LocalFree(parsed);
  // Must stop the test on a mismatch: the loop below indexes back[i + 1] for every argument.
  ASSERT_EQ(back.size(), arguments.size() + 1);
  EXPECT_EQ(back[0], L"C:\\Program Files\\Tool.exe");
  for (std::size_t i = 0; i < arguments.size(); ++i) EXPECT_EQ(back[i + 1], arguments[i]) << i;
}

TEST(WindowsPathFromHost, HostPathsGoToDriveZ) {
  EXPECT_EQ(WindowsPathFromHost("/work/main/build/windows/bin/KvelaClient.exe"),
            L"Z:\\work\\main\\build\\windows\\bin\\KvelaClient.exe");
  EXPECT_EQ(WindowsPathFromHost("/tmp/Účetní složka/a.exe"), L"Z:\\tmp\\Účetní složka\\a.exe");
  EXPECT_EQ(WindowsPathFromHost("C:\\Kvela\\a.exe"), L"C:\\Kvela\\a.exe");
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so this one test fails for a
  // missing file as well as for a folder.
  EXPECT_EQ(GetFileAttributesW(MarkerToolExePath().c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u)
      << "the built tool is not where the build says";
}

TEST(ScratchFolder, RemovesDeepReadOnlyTreesAtTheEnd) {
  std::wstring path;
  {
    ScratchFolder scratch;
    path = scratch.Path();
    // 120 + 1 + 120 + 1 + 6 characters, then 14 for "\read-only.txt": 262 below the scratch
    // folder, already over MAX_PATH (260).
    const std::wstring part(120, L'x');
    const std::wstring deep = scratch.MakeFolder(part + L"\\" + part + L"\\Účetní");
    ASSERT_TRUE(WriteFileBytes(deep + L"\\read-only.txt", "x"));
    ASSERT_TRUE(SetFileAttributesW(LongPathForm(deep + L"\\read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(LongPathForm(deep).c_str(), FILE_ATTRIBUTE_READONLY));
    // Created while the first is still alive, so two scratch folders in use at once must not share
    // a path.
    ScratchFolder other;
    EXPECT_NE(other.Path(), path);
  }
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "the scratch folder is still there";
}

}  // namespace
