/*
 * Runs the folder listing and the single-entry look-up against real files and compares the records
 * with what was written. The tests make files in a scratch folder, set attributes or write times,
 * then walk a listing: First returns 0 when an entry is ready, Entry gives it, Next moves on, and
 * a nonzero code ends the walk. The look-up fills the same record type for one full path. Wide and
 * 8-bit paths are both tried, since an 8-bit name can lose letters. The expected local times hold
 * only where the time zone is UTC.
 */
#include "fs/win/find64.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fs/dos_date_time.h"
#include "host_file_tools.h"
#include "long_path_tree.h"
#include "support/win/scratch_folder.h"
#include "text/win/ansi.h"

namespace {

// Every entry that the listing returns, by wide name; fails the test on a name listed twice.
std::map<std::wstring, TSearchRec64> ListAll(const std::wstring& pattern, uint32_t filter, uint32_t* end = nullptr) {
  std::map<std::wstring, TSearchRec64> entries;
  TFolderListing listing;
  uint32_t result = listing.First(pattern, filter);
  // First already stands on an entry when it returns 0, so the body runs before Next is called. If
  // First fails, the map stays empty and the loop ends at once.
  for (; result == 0; result = listing.Next()) {
    const TSearchRec64& rec = listing.Entry();
    EXPECT_TRUE(entries.emplace(rec.WideName, rec).second) << WideToAnsi(rec.WideName);
  }
  // The last code lets a caller tell a listing that ran to its end from one that broke off early.
  if (end != nullptr) *end = result;
  return entries;
}

// Sets compare without regard to the order in which the file system lists its entries.
std::set<std::wstring> NamesOf(const std::map<std::wstring, TSearchRec64>& entries) {
  std::set<std::wstring> names;
  for (const auto& entry : entries) names.insert(entry.first);
  return names;
}

class Find64Test : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture object for every test, so the exact name sets below are not
  // disturbed by another test's files.
  ScratchFolder Scratch;
};

TEST_F(Find64Test, ListingWithFilters) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"plain.txt"), "12345"));
  // The odd second is deliberate. DOS times count in steps of two seconds, and the helper adds 700
  // ms, so 31.7 s must come out as 30 below, rounded down and not up to 32.
  ASSERT_TRUE(SetWriteTimeUtc(Scratch.Join(L"plain.txt"), 2021, 6, 15, 10, 20, 31));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"readonly.txt"), ""));
  ASSERT_TRUE(SetFileAttributesW(Scratch.Join(L"readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"hidden.txt"), "h"));
  ASSERT_TRUE(SetFileAttributesW(Scratch.Join(L"hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"system.txt"), "s"));
  ASSERT_TRUE(SetFileAttributesW(Scratch.Join(L"system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM));
  Scratch.MakeFolder(L"Sub");
  Scratch.MakeFolder(L"HiddenSub");
  // If the file system could not keep the bits, the filter cases below would prove nothing.
  ASSERT_TRUE(SetFileAttributesW(Scratch.Join(L"HiddenSub").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_EQ(GetFileAttributesW(Scratch.Join(L"hidden.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN, DWORD{FILE_ATTRIBUTE_HIDDEN});
  ASSERT_EQ(GetFileAttributesW(Scratch.Join(L"system.txt").c_str()) & FILE_ATTRIBUTE_SYSTEM, DWORD{FILE_ATTRIBUTE_SYSTEM});

  struct Case {
    uint32_t Filter;
    std::set<std::wstring> Names;
  };
  // Plain and read-only files pass every filter, even 0. Hidden, system and folder entries need
  // their bits in the filter, and an entry with two of them needs both: HiddenSub is missing under
  // faDirectory alone and appears under faHidden | faDirectory. The dot entries are folders, so
  // filter 0 drops them too.
  const std::vector<Case> cases = {
      {faAnyFile, {L".", L"..", L"plain.txt", L"readonly.txt", L"hidden.txt", L"system.txt", L"Sub", L"HiddenSub"}},
      {faDirectory, {L".", L"..", L"plain.txt", L"readonly.txt", L"Sub"}},
      {0, {L"plain.txt", L"readonly.txt"}},
      {faHidden | faDirectory, {L".", L"..", L"plain.txt", L"readonly.txt", L"hidden.txt", L"Sub", L"HiddenSub"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Filter);
    uint32_t end = 0;
    const auto entries = ListAll(Scratch.Join(L"*.*"), c.Filter, &end);
    EXPECT_EQ(NamesOf(entries), c.Names);
    EXPECT_EQ(end, 18u);  // no more files
  }

  const auto entries = ListAll(Scratch.Join(L"*"), faAnyFile);
  // A missing name makes at() throw, which fails the test here instead of comparing an empty
  // record.
  const TSearchRec64& plain = entries.at(L"plain.txt");
  EXPECT_EQ(plain.Name, "plain.txt");
  EXPECT_FALSE(plain.NameLossy);
  EXPECT_EQ(plain.Size, 5u);
  EXPECT_EQ(plain.Size64, 5);
  EXPECT_EQ(plain.Time, PackDosDateTime(2021, 6, 15, 10, 20, 30));  // TZ=UTC: local is UTC
  EXPECT_EQ(plain.Attr & (faDirectory | faReadOnly | faHidden), 0u);
  TFolderListing listing;
  ASSERT_EQ(listing.First(Scratch.Join(L"*"), faAnyFile), 0u);
  EXPECT_EQ(listing.ExcludeAttr(), 0u);
  // The folder part keeps its trailing backslash, so folder part and mask part joined give the
  // pattern back.
  EXPECT_EQ(listing.FolderPart(), WideToAnsi(Scratch.Path()) + "\\");
  EXPECT_EQ(listing.MaskPart(), "*");
  EXPECT_NE(entries.at(L"readonly.txt").Attr & faReadOnly, 0u);
  EXPECT_NE(entries.at(L"system.txt").Attr & faSysFile, 0u);
  EXPECT_NE(entries.at(L"HiddenSub").Attr & (faHidden | faDirectory), 0u);
  EXPECT_EQ(entries.at(L"Sub").Attr & faDirectory, faDirectory);
}

// The record carries the exact last write beside the DOS date-time, which has none before 1980 and
// after 2107; and the reparse tag, which only a reparse point has.
TEST_F(Find64Test, RecordsTheExactWriteTimeAndTheLinkKind) {
  struct Case {
    const wchar_t* Name;
    // The third number in the cases is the day of the week, which SystemTimeToFileTime ignores, so
    // 0 will do; the day of the month is the fourth.
    SYSTEMTIME Time;  // UTC, which is local time here (TZ=UTC)
    uint32_t Dos;
  };
  // The cases sit on both sides of the DOS range: its first day, one second before that day, a
  // date far earlier and one after its end. FILETIME counts from 1601, so the exact time exists
  // for all of them even where the DOS time is kNoDosTime.
  const std::vector<Case> cases = {
      {L"in-range.txt", {2021, 6, 0, 15, 10, 20, 31, 700}, PackDosDateTime(2021, 6, 15, 10, 20, 30)},
      {L"first-dos-day.txt", {1980, 1, 0, 1, 0, 0, 0, 0}, PackDosDateTime(1980, 1, 1, 0, 0, 0)},
      {L"before-1980.txt", {1979, 12, 0, 31, 23, 59, 59, 0}, kNoDosTime},
      {L"before-1970.txt", {1960, 1, 0, 1, 12, 0, 0, 0}, kNoDosTime},
      {L"after-2107.txt", {2110, 3, 0, 4, 5, 6, 7, 0}, kNoDosTime},
  };
  std::map<std::wstring, uint64_t> exact;
  for (const Case& c : cases) {
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.Time, &ft));
    // SYSTEMTIME stops at milliseconds. These 1234 units are 123.4 microseconds, so a record whose
    // time had passed through SYSTEMTIME would no longer equal the exact value.
    ft.dwLowDateTime += 1234;  // a write time the platform keeps to 100 ns
    ASSERT_TRUE(WriteFileBytes(Scratch.Join(c.Name), "x"));
    // The handle lives for one turn of the loop and is closed before the listing starts.
    // FILE_WRITE_ATTRIBUTES is all the access that SetFileTime needs.
    const TKernelHandle file(CreateFileW(Scratch.Join(c.Name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file && SetFileTime(file.get(), nullptr, nullptr, &ft)) << WideToAnsi(c.Name);
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    exact[c.Name] = static_cast<uint64_t>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
  }
  const std::wstring target = Scratch.MakeFolder(L"target");
  // The link exists only while this object lives, so it must stay in scope through the listing. As
  // a local it is destroyed before the fixture's Scratch.
  const host_file_tools::TFolderLink link(Scratch.Join(L"link"), target);
  ASSERT_TRUE(link.IsMade()) << "this test needs a folder link (a junction, or a host symbolic link under Wine)";

  const auto entries = ListAll(Scratch.Join(L"*"), faAnyFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToAnsi(c.Name));
    const TSearchRec64& rec = entries.at(c.Name);
    EXPECT_EQ(rec.Time, c.Dos);
    EXPECT_EQ(rec.WriteTime, exact[c.Name]);
    EXPECT_EQ(rec.ReparseTag, 0u);
    EXPECT_FALSE(IsLinkRecord(rec));
    // A look-up fills the record alike.
    TSearchRec64 found;
    ASSERT_TRUE(FindEntry64(Scratch.Join(c.Name), found));
    EXPECT_EQ(found.WriteTime, exact[c.Name]);
    EXPECT_EQ(found.Time, c.Dos);
  }
  // The link's target is itself an ordinary folder; being pointed at must not make it a link.
  EXPECT_FALSE(IsLinkRecord(entries.at(L"target")));
  const TSearchRec64& linked = entries.at(L"link");
  EXPECT_NE(linked.Attr & faReparsePoint, 0u);
  EXPECT_TRUE(IsLinkRecord(linked)) << "tag " << linked.ReparseTag;
}

TEST_F(Find64Test, FailuresAreErrorCodesAndLeaveNoListingOpen) {
  Scratch.MakeFolder(L"OnlyFolders\\Sub");
  struct Case {
    std::wstring Pattern;
    uint32_t Filter;
    uint32_t Expected;
  };
  // Three kinds of nothing, each with its own code: no match in an existing folder, no such
  // folder, and matches that the filter rejects. In the last, First has to step past ".", ".." and
  // Sub by itself, and so ends with the code that Next gives at the end of a listing.
  const std::vector<Case> cases = {
      {Scratch.Join(L"*.missing"), faAnyFile, ERROR_FILE_NOT_FOUND},
      {Scratch.Join(L"missing\\*.*"), faAnyFile, ERROR_PATH_NOT_FOUND},
      {Scratch.Join(L"OnlyFolders\\*.*"), 0, ERROR_NO_MORE_FILES},  // every entry passed over
  };
  for (const Case& c : cases) {
    TFolderListing listing;
    EXPECT_EQ(listing.First(c.Pattern, c.Filter), c.Expected) << WideToAnsi(c.Pattern);
    EXPECT_FALSE(listing.IsOpen());
    // The same object is used again for the 8-bit overload, so a failed First must leave it fit
    // for another First.
    EXPECT_EQ(listing.First(WideToAnsi(c.Pattern), c.Filter), c.Expected) << WideToAnsi(c.Pattern);
    EXPECT_FALSE(listing.IsOpen());
    // Next without an open listing has to report an error; 0 would send a caller's loop on to an
    // entry that is not there.
    EXPECT_NE(listing.Next(), 0u);
  }
}

// The entry is a value that outlives its listing; the listing alone owns the handle.
static_assert(std::is_copy_constructible_v<TSearchRec64>);
// A copy would leave two objects closing one search handle.
static_assert(!std::is_copy_constructible_v<TFolderListing> && !std::is_copy_assignable_v<TFolderListing>);
static_assert(std::is_nothrow_move_constructible_v<TFolderListing> && std::is_nothrow_move_assignable_v<TFolderListing>);

TEST_F(Find64Test, CloseIsHarmlessTwiceAndEntriesOutliveTheListing) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"a.txt"), "a"));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"b.txt"), "b"));
  TFolderListing listing;
  ASSERT_EQ(listing.First(Scratch.Join(L"*.txt"), faAnyFile), 0u);
  ASSERT_TRUE(listing.IsOpen());
  const TSearchRec64 copy = listing.Entry();  // a value: the listing moves on without it
  EXPECT_EQ(copy.WideName, listing.Entry().WideName);
  EXPECT_EQ(listing.Next(), 0u);
  // The test asks only that the second name differs, not which file comes first, as the order
  // belongs to the file system.
  EXPECT_NE(listing.Entry().WideName, copy.WideName);
  EXPECT_EQ(listing.Next(), 18u);
  listing.Close();
  EXPECT_FALSE(listing.IsOpen());
  // The second Close finds nothing open and must change nothing; Next afterwards still answers
  // with an error code.
  listing.Close();
  EXPECT_NE(listing.Next(), 0u);
  EXPECT_FALSE(listing.IsOpen());
  EXPECT_FALSE(copy.WideName.empty());
}

TEST_F(Find64Test, MovingHandsTheListingOver) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"a.txt"), "a"));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"b.txt"), "b"));
  TFolderListing first;
  ASSERT_EQ(first.First(Scratch.Join(L"*.txt"), faAnyFile), 0u);
  // Copied out before the move, because the entry goes over to the new object together with the
  // listing.
  const std::wstring firstName = first.Entry().WideName;
  TFolderListing taken(std::move(first));
  EXPECT_FALSE(first.IsOpen());  // moved from: it holds no listing and closes nothing
  EXPECT_NE(first.Next(), 0u);
  ASSERT_TRUE(taken.IsOpen());
  EXPECT_EQ(taken.Entry().WideName, firstName);
  // Two files match and one was read before the move, so exactly one is left: the new owner goes
  // on from the same place and does not start again.
  EXPECT_EQ(taken.Next(), 0u);
  EXPECT_NE(taken.Entry().WideName, firstName);
  EXPECT_EQ(taken.Next(), 18u);
}

TEST_F(Find64Test, NamesOutsideTheCodePage) {
  struct Case {
    std::wstring Name;
    std::string Ansi;  // code page 1250
    bool Lossy;
  };
  // The first two names hold a letter that code page 1250 lacks. It must become "?" and set the
  // lossy mark, not turn into a similar letter such as "a" in the second name. In the third name
  // every letter has its own byte, so nothing is lost.
  const std::vector<Case> cases = {
      {L"\u4E2D.txt", "?.txt", true},
      {L"m\u0101ja.txt", "m?ja.txt", true},
      {L"\u017Dlu\u0165ou\u010Dk\u00FD k\u016F\u0148.txt", "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2.txt", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileBytes(Scratch.Join(c.Name), "x"));
  }
  // As a wildcard, "m?ja.txt" would match this file as well as the real one. It holds five bytes
  // against one in the real files, so the size also tells them apart.
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"m_ja.txt"), "decoy"));
  const auto entries = ListAll(Scratch.Join(L"*.*"), faAnyFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ansi);
    ASSERT_EQ(entries.count(c.Name), 1u);
    const TSearchRec64& entry = entries.at(c.Name);
    EXPECT_EQ(entry.Name, c.Ansi);
    EXPECT_EQ(entry.NameLossy, c.Lossy);
    EXPECT_EQ(entry.WideName, c.Name);

    TSearchRec64 found;
    ASSERT_TRUE(FindEntry64(Scratch.Join(entry.WideName), found));
    EXPECT_EQ(found.WideName, c.Name);
    EXPECT_EQ(found.Size64, 1);
    // The 8-bit form of a lost name holds "?", which names no entry: not even the decoy it matches.
    TSearchRec64 byAnsi;
    // Only the Czech name survives the trip through 8 bits, so only there may the look-up succeed.
    EXPECT_EQ(FindEntry64(WideToAnsi(Scratch.Path()) + "\\" + entry.Name, byAnsi), !c.Lossy);
  }
}

TEST_F(Find64Test, FindEntryNamesOneEntry) {
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"KvelaGen.exe"), "MZ"));
  ASSERT_TRUE(SetWriteTimeUtc(Scratch.Join(L"KvelaGen.exe"), 2023, 1, 2, 3, 4, 5));
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"old.txt"), "old"));
  ASSERT_TRUE(SetWriteTimeUtc(Scratch.Join(L"old.txt"), 1975, 1, 2, 3, 4, 5));
  Scratch.MakeFolder(L"BIN");
  ASSERT_TRUE(SetFileAttributesW(Scratch.Join(L"BIN").c_str(), FILE_ATTRIBUTE_HIDDEN));

  TSearchRec64 rec;
  // The path is given in another letter case on purpose: the match ignores case, and the record
  // carries the name as it is stored on disk.
  ASSERT_TRUE(FindEntry64(WideToAnsi(Scratch.Join(L"kvelagen.EXE")), rec));
  EXPECT_EQ(rec.WideName, L"KvelaGen.exe");
  EXPECT_EQ(rec.Time, PackDosDateTime(2023, 1, 2, 3, 4, 4));
  // Before 1980 there is no DOS date-time: 0, not the time of the entry looked up before.
  ASSERT_TRUE(FindEntry64(Scratch.Join(L"old.txt"), rec));
  EXPECT_EQ(rec.Time, 0u);
  EXPECT_EQ(rec.Size64, 3);
  // Hidden entries count: the look-up lists everything.
  ASSERT_TRUE(FindEntry64(Scratch.Join(L"BIN"), rec));
  EXPECT_NE(rec.Attr & faHidden, 0u);

  // Both wildcard paths would match KvelaGen.exe in a listing, yet the look-up takes a path as one
  // literal name and refuses them. BIN exists, but a path that ends in a separator names no entry.
  // A cut-off name, a missing folder and an empty path fail as well, in both overloads.
  for (const std::wstring& missing : {Scratch.Join(L"KvelaGen.ex"), Scratch.Join(L"*.exe"), Scratch.Join(L"KvelaGen.ex?"),
                                      Scratch.Join(L"BIN\\"), Scratch.Join(L"nothing\\KvelaGen.exe"), std::wstring()}) {
    EXPECT_FALSE(FindEntry64(missing, rec)) << WideToAnsi(missing);
    EXPECT_FALSE(FindEntry64(WideToAnsi(missing), rec)) << WideToAnsi(missing);
  }
}

TEST_F(Find64Test, LongPaths) {
  // MAX_PATH is 260, so 250 stays below it and the other two go past it. The folder is 21
  // characters shorter than the file: for 300 it has 279 and is itself beyond the limit.
  for (const size_t length : {size_t{250}, size_t{300}, size_t{400}}) {
    SCOPED_TRACE(length);
    // A tree of its own for each length keeps the expected names the same in every round.
    ScratchFolder scratch;
    const std::wstring file = FileOfLength(scratch, length, "123");
    ASSERT_EQ(file.size(), length);
    const std::wstring folder = file.substr(0, file.rfind(L'\\'));
    ASSERT_TRUE(WriteFileBytes(folder + L"\\second.bin", "4567"));

    const std::set<std::wstring> expected = {L".", L"..", std::wstring(20, L'f'), L"second.bin"};
    // The prefix lifts the length limit. A caller may pass it or leave it out, and the result must
    // not differ.
    for (const std::wstring& pattern : {folder + L"\\*.*", L"\\\\?\\" + folder + L"\\*.*"}) {
      EXPECT_EQ(NamesOf(ListAll(pattern, faAnyFile)), expected);
      // The 8-bit form adds the prefix itself, or keeps the caller's.
      TFolderListing listing;
      std::set<std::wstring> names;
      // ListAll takes wide patterns only, so the walk is written out here for the 8-bit overload.
      for (uint32_t r = listing.First(WideToAnsi(pattern), faAnyFile); r == 0; r = listing.Next())
        names.insert(listing.Entry().WideName);
      EXPECT_EQ(names, expected);
      // Asked after the listing has run to its end: the mask is still known then, and it never
      // includes the prefix.
      EXPECT_EQ(listing.MaskPart(), "*.*");
    }
    TSearchRec64 rec;
    ASSERT_TRUE(FindEntry64(file, rec));
    EXPECT_EQ(rec.Size64, 3);
    ASSERT_TRUE(FindEntry64(WideToAnsi(file), rec));
    EXPECT_EQ(rec.Size64, 3);
    ASSERT_TRUE(FindEntry64(WideToAnsi(folder), rec));
    EXPECT_EQ(rec.Attr & faDirectory, faDirectory);
  }
}

}  // namespace
