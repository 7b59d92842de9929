// The text side of telling whether two folders overlap: one spelling of a full path, its parents up
// to the root, and "the same or inside" on path components.
#include "fs/folder_overlap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FolderPathForm, OneSpellingOfAFullPath) {
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"C:\\Kvela\\BIN", L"C:\\Kvela\\BIN"},
      {L"C:\\Kvela\\BIN\\\\", L"C:\\Kvela\\BIN"},
      {L"C:/Kvela/BIN/", L"C:\\Kvela\\BIN"},
      {L"C:\\", L"C:\\"},
      {L"C:\\\\", L"C:\\"},
      {L"\\\\?\\C:\\Kvela\\", L"C:\\Kvela"},
      {L"\\\\?\\C:\\", L"C:\\"},
      {L"\\\\?\\UNC\\srv\\kvela\\client", L"\\\\srv\\kvela\\client"},
      {L"\\\\srv\\kvela\\", L"\\\\srv\\kvela"},
      {L"//srv/kvela/client/", L"\\\\srv\\kvela\\client"},
      {L"", L""},
  };
  for (const auto& [path, form] : cases) EXPECT_EQ(FolderPathForm(path), form) << testing::PrintToString(path);
}

TEST(ParentFolderPath, ClimbsToTheRootAndStops) {
  const auto chain = [](std::wstring path) {
    std::vector<std::wstring> seen;
    for (; !path.empty(); path = ParentFolderPath(path)) seen.push_back(path);
    return seen;
  };
  EXPECT_EQ(chain(L"C:\\Kvela\\BIN\\Sub"),
            (std::vector<std::wstring>{L"C:\\Kvela\\BIN\\Sub", L"C:\\Kvela\\BIN", L"C:\\Kvela", L"C:\\"}));
  EXPECT_EQ(chain(L"\\\\srv\\kvela\\client\\BIN"),
            (std::vector<std::wstring>{L"\\\\srv\\kvela\\client\\BIN", L"\\\\srv\\kvela\\client", L"\\\\srv\\kvela"}));
  // A path without a root of its own has no parent to climb to.
  EXPECT_EQ(chain(L"Kvela\\BIN"), std::vector<std::wstring>{L"Kvela\\BIN"});
  EXPECT_EQ(FolderRootLength(L"\\\\srv"), 0u);
  EXPECT_EQ(FolderRootLength(L"\\\\srv\\kvela\\x"), 11u);
}

TEST(IsSameOrInside, ComparesWholeNames) {
  struct Case {
    std::wstring outer, inner;
    bool inside;
  };
  const Case cases[] = {
      {L"C:\\KVELA\\BIN", L"C:\\KVELA\\BIN", true},
      {L"C:\\KVELA", L"C:\\KVELA\\BIN", true},
      {L"C:\\KVELA", L"C:\\KVELA\\BIN\\SUB", true},
      {L"C:\\", L"C:\\KVELA\\BIN", true},
      {L"\\\\SRV\\KVELA", L"\\\\SRV\\KVELA\\CLIENT", true},
      // A name that only begins like the other is a folder beside it.
      {L"C:\\KVELA\\BIN", L"C:\\KVELA\\BIN2", false},
      {L"C:\\KVELA\\BIN2", L"C:\\KVELA\\BIN", false},
      {L"C:\\KVELA\\BIN", L"C:\\KVELA", false},
      {L"D:\\KVELA", L"C:\\KVELA", false},
      {L"", L"C:\\KVELA", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSameOrInside(c.outer, c.inner), c.inside)
        << testing::PrintToString(c.outer) << " / " << testing::PrintToString(c.inner);
  }
}

}  // namespace
