/*
 * Checks that MarkerPath keeps the program's path up to and including its last backslash and puts
 * the fixed marker name after it. It works on text alone, so none of these paths has to exist.
 */
#include "markertool/marker_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PathCase {
  std::wstring ownPath;
  std::wstring expected;
};

TEST(MarkerPath, NextToTheProgram) {
  const std::vector<PathCase> cases = {
      {L"C:\\Tool.exe", L"C:\\KvelaLocalUpdateRequire.txt"},  // a drive root keeps its backslash
      {L"C:\\Kvela\\Klient\\KvelaLocalUpdateRequire.exe", L"C:\\Kvela\\Klient\\KvelaLocalUpdateRequire.txt"},
      {L"\\\\server\\kvela\\KvelaLocalUpdateRequire.exe", L"\\\\server\\kvela\\KvelaLocalUpdateRequire.txt"},
      {L"\\\\?\\C:\\Kvela\\a.exe", L"\\\\?\\C:\\Kvela\\KvelaLocalUpdateRequire.txt"},
      {L"C:\\Účetní složka\\Nástroj.exe", L"C:\\Účetní složka\\KvelaLocalUpdateRequire.txt"},
      // Only the backslash counts: a slash or a colon does not end the folder part.
      {L"C:\\a/b.exe", L"C:\\KvelaLocalUpdateRequire.txt"},
      {L"\\Tool.exe", L"\\KvelaLocalUpdateRequire.txt"},
      {L"C:\\Folder\\", L"C:\\Folder\\KvelaLocalUpdateRequire.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkerPath(c.ownPath), c.expected) << c.ownPath;
}

// The result is empty rather than a bare file name, which Windows would resolve against the
// current folder and so might place the marker away from the program.
TEST(MarkerPath, EmptyWithoutBackslash) {
  for (const std::wstring ownPath : {L"", L"Tool.exe", L"C:Tool.exe", L"C:/Kvela/Tool.exe"}) {
    EXPECT_EQ(MarkerPath(ownPath), L"") << ownPath;
  }
}

}  // namespace
