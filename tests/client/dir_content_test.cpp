/*
 * Checks how the entries of a network folder are compared with a local folder and kept with their
 * result. A fake lister plays the local disk, AddLookedUp finds the local counterpart and adds the
 * entry with its state, and the tests read it back from TDirContent by index. The parameterised
 * cases cover the comparison rules one at a time; the plain tests cover order, stored records,
 * index limits and repeated look-ups.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "client/mirror/dir_content.h"
#include "fake_folder_lister.h"
#include "fs/dos_date_time.h"
#include "literal_folder_scan.h"

namespace {

const std::wstring Local = L"C:\\Kvela\\BIN";
const std::wstring Network = L"N:\\Kvela";
const uint32_t Noon = PackDosDateTime(2024, 5, 6, 12, 0, 0);
// DOS times count in steps of two seconds, so this is the smallest difference from Noon that can
// be stored.
const uint32_t NoonAndTwo = PackDosDateTime(2024, 5, 6, 12, 0, 2);

struct LocalEntry {
  std::wstring Name;
  int64_t Size;
  uint32_t Time;
  uint32_t Attr = faArchive;
};

// The network entry is the same in all cases except for its name, so a case describes only the
// local side and the expected state.
struct AddCase {
  const char* What;
  std::wstring NetworkName;
  std::optional<LocalEntry> LocalFile;  // nothing: no entry in the local folder
  bool LocalFolderExists;
  ItemState Expected;
};

// Found by googletest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.What; }

// The look-up of the reference scan: the comparison rules that every scan must give.
class DirContentAddTest : public testing::TestWithParam<AddCase> {};

TEST_P(DirContentAddTest, ComparesSizeAndTimeOfTheLocalEntryFoundByName) {
  const AddCase& c = GetParam();
  FakeFolderLister files;
  if (c.LocalFolderExists) files.AddFolder(Local);
  // A folder has to be entered as one in the fake. The look-up then finds an entry of that name,
  // which must count as Differs and not as Missing.
  if (c.LocalFile && c.LocalFile->Attr == faDirectory) {
    files.AddFolder(Local + L"\\" + c.LocalFile->Name, c.LocalFile->Time);
  } else if (c.LocalFile) {
    files.AddFile(Local + L"\\" + c.LocalFile->Name, c.LocalFile->Size, c.LocalFile->Time, c.LocalFile->Attr);
  }

  TDirContent content(Local, Network);
  // 100 bytes at Noon is what the local entries are measured against. The hidden bit is set on
  // this side only, so each Same case also shows that attributes are ignored.
  const TSearchRec64 rec = fake_fs::Entry(c.NetworkName, 100, Noon, faArchive | faHidden);
  // The return value tells whether the entry needs copying: true for Differs and Missing, false
  // for Same.
  EXPECT_EQ(AddLookedUp(content, rec, files), c.Expected != ItemState::Same) << c.What;
  ASSERT_EQ(content.Count(), 1);
  EXPECT_EQ(content.GetState(0), c.Expected) << c.What;
  EXPECT_EQ(content.GetItem(0).WideName, c.NetworkName);
}

// The tests are named by index because the descriptions contain blanks and commas, which
// googletest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirContentAddTest,
    testing::Values(
        AddCase{"same size and time", L"a.dll", LocalEntry{L"a.dll", 100, Noon}, true, ItemState::Same},
        AddCase{"size differs", L"a.dll", LocalEntry{L"a.dll", 101, Noon}, true, ItemState::Differs},
        AddCase{"local file is newer", L"a.dll", LocalEntry{L"a.dll", 100, NoonAndTwo}, true, ItemState::Differs},
        AddCase{"attributes do not count", L"a.dll", LocalEntry{L"a.dll", 100, Noon, faReadOnly}, true,
                ItemState::Same},
        AddCase{"no local entry of that name", L"a.dll", LocalEntry{L"b.dll", 100, Noon}, true, ItemState::Missing},
        AddCase{"no local folder", L"a.dll", std::nullopt, false, ItemState::Missing},
        AddCase{"case ignored, Czech letters too", L"SETUP P\u0158\u00CDLI\u0160.txt",
                LocalEntry{L"Setup p\u0159\u00EDli\u0161.TXT", 100, Noon}, true, ItemState::Same},
        // Two names outside the code page share the 8-bit name "a?.txt" but are different files.
        AddCase{"lossy names are matched wide", L"a\u65E5.txt", LocalEntry{L"a\u672C.txt", 100, Noon}, true,
                ItemState::Missing},
        AddCase{"a local folder of that name", L"data", LocalEntry{L"data", 0, Noon, faDirectory}, true,
                ItemState::Differs}),
    [](const testing::TestParamInfo<AddCase>& param) { return "Case" + std::to_string(param.index); });

TEST(DirContentTest, KeepsItemsInOrderWithTheirRecordsAndStates) {
  FakeFolderLister files;
  files.AddFile(Local + L"\\one.txt", 1, Noon);
  files.AddFile(Local + L"\\two.txt", 3, Noon);

  TDirContent content(Local, Network);
  EXPECT_EQ(content.Count(), 0);
  // The local two.txt has 3 bytes, so the sizes differ while the times agree.
  EXPECT_TRUE(AddLookedUp(content, fake_fs::Entry(L"two.txt", 5'000'000'000, Noon, faArchive), files));
  EXPECT_FALSE(AddLookedUp(content, fake_fs::Entry(L"one.txt", 1, Noon, faArchive), files));
  TSearchRec64 listed = fake_fs::Entry(L"\u017Eluv.txt", 7, NoonAndTwo, faArchive);
  // Add takes the state as given, without a look-up, and the record is moved in.
  EXPECT_TRUE(content.Add(std::move(listed), ItemState::Missing));

  ASSERT_EQ(content.Count(), 3);
  EXPECT_EQ(content.GetState(0), ItemState::Differs);
  EXPECT_EQ(content.GetState(1), ItemState::Same);
  EXPECT_EQ(content.GetState(2), ItemState::Missing);
  const TSearchRec64 first = content.GetItem(0);
  EXPECT_EQ(first.Name, "two.txt");
  EXPECT_EQ(first.Size64, 5'000'000'000);
  // The 32-bit field keeps only the low part of the size: 5,000,000,000 - 4,294,967,296 =
  // 705,032,704. Code that needs the true size has to read Size64.
  EXPECT_EQ(first.Size, 705'032'704u);
  const TSearchRec64 third = content.GetItem(2);
  // The 8-bit name holds the letter as its code page 1250 byte, 0x9E, while WideName keeps the
  // original character.
  EXPECT_EQ(third.Name, "\x9Eluv.txt");
  EXPECT_EQ(third.WideName, L"\u017Eluv.txt");
  EXPECT_EQ(third.Time, NoonAndTwo);
  EXPECT_EQ(content.LocalDir(), Local);
  EXPECT_EQ(content.NetworkDir(), Network);

  // With three items the valid indexes are 0 to 2. Both ends are tried, because the index is
  // signed and -1 must be refused as well.
  EXPECT_THROW((void)content.GetItem(3), std::out_of_range);
  EXPECT_THROW((void)content.GetState(-1), std::out_of_range);
}

TEST(DirContentTest, LocalFolderIsLookedForAgainForEveryItem) {
  FakeFolderLister files;
  TDirContent content(Local + L"\\", Network);  // a trailing backslash does no harm
  EXPECT_TRUE(AddLookedUp(content, fake_fs::Entry(L"a.txt", 1, Noon, faArchive), files));
  files.AddFile(Local + L"\\b.txt", 1, Noon);
  // The local folder did not exist for a.txt. If that answer were remembered, b.txt would come out
  // as Missing here instead of Same.
  EXPECT_FALSE(AddLookedUp(content, fake_fs::Entry(L"b.txt", 1, Noon, faArchive), files));
  EXPECT_EQ(content.GetState(0), ItemState::Missing);
  EXPECT_EQ(content.GetState(1), ItemState::Same);
}

}  // namespace
