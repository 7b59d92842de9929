#include "fs/force_dirs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "paths/paths.h"

namespace {

// Folders by exact path. The folder test sees what it is told to; DirExists sees every folder, and
// share roots besides; a folder is created only below an existing parent, as the platform does it.
class FakeFolders final : public IFolderMaker {
public:
  std::set<std::string> Folders;
  std::set<std::string> Shares;            // found by DirExists only, never created
  std::set<std::string> Refused;           // e.g. a file of that name is in the way
  bool FolderTestSeesShares = false;
  std::vector<std::string> Created;
  std::vector<std::string> Attempts;

  bool IsFolder(const std::string& path) override {
    return Folders.count(path) != 0 || (FolderTestSeesShares && Shares.count(path) != 0);
  }
  bool DirExists(const std::string& path) override {
    const std::string p = path.size() > 3 && path.back() == '\\' ? path.substr(0, path.size() - 1) : path;
    return Folders.count(p) != 0 || Shares.count(p) != 0;
  }
  bool CreateDir(const std::string& path) override {
    Attempts.push_back(path);
    const std::string p = path.size() > 3 && path.back() == '\\' ? path.substr(0, path.size() - 1) : path;
    if (DirExists(p) || Refused.count(p) != 0) return false;
    const std::string parent = ExtractDir(p);
    const bool underRoot = parent.size() == 3 && parent[1] == ':';
    if (!underRoot && !DirExists(parent)) return false;
    if (p.substr(0, 2) == "\\\\" && p.find('\\', 2) == std::string::npos) return false;  // a server
    Folders.insert(p);
    Created.push_back(p);
    return true;
  }
};

// "C:\base" followed by folders of ten letters until the path has at least `length` characters.
std::vector<std::string> Chain(const std::string& base, size_t length) {
  std::vector<std::string> levels;
  std::string path = base;
  while (path.size() < length) {
    path.append(1, '\\').append(10, static_cast<char>('a' + levels.size() % 26));
    levels.push_back(path);
  }
  return levels;
}

TEST(ForceDirs, NothingToCreate) {
  struct Case {
    std::string Path;
  };
  const std::vector<Case> cases = {
      {""}, {"\\\\?\\"}, {"C:\\"}, {"C:"}, {"\\\\?\\C:\\"}, {"C:\\Data"}, {"C:\\Data\\"}, {"\\\\server"},
  };
  for (const Case& c : cases) {
    FakeFolders folders;
    folders.Folders = {"C:\\Data"};
    EXPECT_TRUE(ForceDirs(c.Path, folders)) << c.Path;
    EXPECT_TRUE(folders.Created.empty()) << c.Path;
  }
}

TEST(ForceDirs, CreatesEachMissingLevelOfALongChain) {
  for (const size_t length : {size_t{150}, size_t{300}, size_t{420}}) {
    FakeFolders folders;
    folders.Folders = {"C:\\base"};
    const std::vector<std::string> levels = Chain("C:\\base", length);
    for (const std::string& prefix : {std::string(), std::string("\\\\?\\")}) {
      SCOPED_TRACE(prefix + std::to_string(length));
      EXPECT_TRUE(ForceDirs(prefix + levels.back(), folders));
      EXPECT_EQ(folders.Created, levels);  // top down, each once; the second round creates nothing
    }
  }
}

TEST(ForceDirs, LongChainWithATrailingBackslashIsTrueWhenMade) {
  FakeFolders folders;
  folders.Folders = {"C:\\base"};
  const std::vector<std::string> levels = Chain("C:\\base", 260);
  EXPECT_TRUE(ForceDirs(levels.back() + "\\", folders));
  EXPECT_EQ(folders.Created, levels);
}

TEST(ForceDirs, BelowAUncShareCreatesOnlyTheFoldersUnderTheShare) {
  for (const bool folderTestSeesShare : {false, true}) {
    for (const size_t length : {size_t{60}, size_t{320}}) {
      SCOPED_TRACE(std::to_string(length) + (folderTestSeesShare ? " share seen" : " share not seen"));
      FakeFolders folders;
      folders.Shares = {"\\\\server\\share"};
      folders.FolderTestSeesShares = folderTestSeesShare;
      const std::vector<std::string> levels = Chain("\\\\server\\share", length);
      EXPECT_TRUE(ForceDirs(levels.back(), folders));
      EXPECT_EQ(folders.Created, levels);
      for (const std::string& attempt : folders.Attempts) EXPECT_NE(attempt, "\\\\server\\share");
    }
  }
}

// The prefixed form of a share path names the same share: "\\?\UNC\server\share" is never taken for
// a folder "UNC" on the current drive.
TEST(ForceDirs, PrefixedUncPathBuildsBelowTheShare) {
  FakeFolders folders;
  folders.Shares = {"\\\\server\\share"};
  const std::vector<std::string> levels = Chain("\\\\server\\share", 60);
  EXPECT_TRUE(ForceDirs("\\\\?\\UNC\\" + levels.back().substr(2), folders));
  EXPECT_EQ(folders.Created, levels);
}

TEST(ForceDirs, FailsWhenALevelCannotBeMade) {
  // No share to build on: the server is taken as there, the share cannot be made.
  FakeFolders unc;
  EXPECT_FALSE(ForceDirs("\\\\server\\share\\a", unc));
  EXPECT_TRUE(unc.Created.empty());
  // A relative long path runs out of parents.
  FakeFolders relative;
  EXPECT_FALSE(ForceDirs(std::string(210, 'x'), relative));
  // A level in the middle of a long chain is refused: nothing below it is tried.
  for (const size_t length : {size_t{120}, size_t{250}}) {
    FakeFolders blocked;
    blocked.Folders = {"C:\\base"};
    const std::vector<std::string> levels = Chain("C:\\base", length);
    blocked.Refused = {levels[1]};
    EXPECT_FALSE(ForceDirs(levels.back(), blocked)) << length;
    EXPECT_EQ(blocked.Created, std::vector<std::string>{levels[0]}) << length;
  }
}

}  // namespace
