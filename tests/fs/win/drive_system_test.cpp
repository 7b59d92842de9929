#include "fs/win/win_drive_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fs/win/win_substitute_drives.h"
#include "text/win/ansi.h"

namespace {

// The last letter from "D" on that names no drive; 0 when all are taken.
char FreeLetter() {
  const DWORD used = GetLogicalDrives();
  for (char letter = 'Y'; letter >= 'D'; --letter) {
    if ((used & (1u << (letter - 'A'))) == 0) return letter;
  }
  return '\0';
}

std::wstring CurrentFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, folder);
  return std::wstring(folder, length <= MAX_PATH ? length : 0);
}

// A folder mapping entered straight into the device table, removed again at the end. Wine records it
// for the device queries, though its drive type query does not see it.
class DeviceMapping {
public:
  DeviceMapping(char letter, const std::wstring& target, DWORD flags = 0) : Name{wchar_t(letter), L':'} {
    Defined = DefineDosDeviceW(flags, Name.c_str(), target.c_str()) != FALSE;
  }
  DeviceMapping(const DeviceMapping&) = delete;
  DeviceMapping& operator=(const DeviceMapping&) = delete;
  ~DeviceMapping() {
    if (Defined) DefineDosDeviceW(DDD_REMOVE_DEFINITION, Name.c_str(), nullptr);
  }
  bool Defined = false;

private:
  std::wstring Name;
};

TEST(WinDriveSystem, TheSystemDriveIsAFixedDiskWhoseRootOpens) {
  const std::wstring before = CurrentFolder();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(DriveKind('C'), DriveKindFixed);
  EXPECT_EQ(DriveKind('c'), DriveKindFixed);
  EXPECT_TRUE(CanOpenDriveRoot('C'));
  EXPECT_EQ(CurrentFolder(), before);

  const TDriveTarget target = QueryDriveTarget('C');
  EXPECT_FALSE(target.IsSubst) << target.Target;
  EXPECT_FALSE(target.Target.empty());

  std::vector<std::string> lines;
  const std::string letters = ListDrives(&lines);
  ASSERT_NE(letters.find('C'), std::string::npos) << letters;
  EXPECT_EQ(lines.size(), letters.size());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "C:\\   HDD"), lines.end());
}

TEST(WinDriveSystem, ALetterWithoutADriveIsNotInUse) {
  const char letter = FreeLetter();
  ASSERT_NE(letter, '\0');
  const std::wstring before = CurrentFolder();
  TWinDriveSystem drives;
  EXPECT_EQ(drives.DriveType(letter), 1u);
  EXPECT_EQ(DriveKind(letter), DriveKindNone);
  EXPECT_FALSE(CanOpenDriveRoot(letter));
  EXPECT_EQ(CurrentFolder(), before);
  const TDriveTarget target = QueryDriveTarget(letter);
  EXPECT_EQ(target.Target, "");
  EXPECT_FALSE(target.IsSubst);
  EXPECT_EQ(ListDrives().find(letter), std::string::npos);
}

TEST(WinDriveSystem, AFolderMappingInTheDeviceTableIsASubstituteTarget) {
  const char letter = FreeLetter();
  ASSERT_NE(letter, '\0');
  wchar_t windows[MAX_PATH + 1] = {};
  ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH + 1), 0u);
  const DeviceMapping mapping(letter, windows);
  ASSERT_TRUE(mapping.Defined);

  const TDriveTarget target = QueryDriveTarget(letter);
  EXPECT_TRUE(target.IsSubst);
  EXPECT_EQ(target.Target, WideToAnsi(windows));
  // Windows sees such a mapping as a fixed disk; Wine's drive type query does not see it at all.
  TWinDriveSystem drives;
  EXPECT_EQ(DriveKind(letter), drives.DriveType(letter) == 3 ? DriveKindSubst : DriveKindNone);
}

TEST(WinDriveSystem, ALongMappingTargetIsReadWhole) {
  const char letter = FreeLetter();
  ASSERT_NE(letter, '\0');
  std::wstring folder = L"C:";
  while (folder.size() < 1500) folder += L"\\" + std::wstring(50, L'k');
  const DeviceMapping mapping(letter, L"\\??\\" + folder, DDD_RAW_TARGET_PATH);
  ASSERT_TRUE(mapping.Defined);

  const TDriveTarget target = QueryDriveTarget(letter);
  EXPECT_TRUE(target.IsSubst);
  EXPECT_EQ(target.Target, WideToAnsi(folder));
}

TEST(WinDriveSystem, TheSystemsSubstCommandStarts) {
  const char letter = FreeLetter();
  ASSERT_NE(letter, '\0');
  TWinDriveSystem drives;
  // Removing the mapping of a free letter changes nothing wherever it runs.
  EXPECT_TRUE(drives.StartSubst(*SubstRemoveArguments(letter)));
  EXPECT_FALSE(drives.StartSubst(std::string("Y: /d\0 & x", 10)));
}

}  // namespace
