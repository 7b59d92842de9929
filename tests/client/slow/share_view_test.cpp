// What a Windows program sees of a share behind the slow link: the host's entries with their sizes
// and times, files whose copies hold the host's bytes, and what a listing and a copy cost in round
// trips (a listing pays per batch of entries, never per entry).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "base/win/handles.h"
#include "client/slow/slow_share.h"
#include "support/wait.h"
#include "support/win/file_times.h"
#include "support/win/scratch_folder.h"
#include "support/win/test_text.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(30);

struct Entry {
  uint64_t size = 0;
  uint64_t writeTime = 0;  // FILETIME as one number
  bool folder = false;
  bool operator==(const Entry& other) const {
    return size == other.size && writeTime == other.writeTime && folder == other.folder;
  }
};

std::ostream& operator<<(std::ostream& out, const Entry& entry) {
  return out << (entry.folder ? "folder" : "file") << " of " << entry.size << " bytes written at " << entry.writeTime;
}

// One Win32 listing of the folder, as the client's scan makes it: name -> facts, "." and ".." left out.
std::map<std::wstring, Entry> Listing(const std::wstring& folder) {
  std::map<std::wstring, Entry> entries;
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    Entry& entry = entries[name];
    entry.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.size = entry.folder ? 0 : (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    entry.writeTime = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return entries;
}

uint64_t FileTimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  const SYSTEMTIME utc{year, month, 0, day, hour, minute, second, 0};
  FILETIME time{};
  EXPECT_TRUE(SystemTimeToFileTime(&utc, &time));
  return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xff);
  return bytes;
}

class SlowShareTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!share_.Problem().empty()) GTEST_FAIL() << share_.Problem();
  }

  // The round trips charged since `mark` (a count of earlier ones).
  std::vector<std::string> Since(size_t mark) const {
    const std::vector<std::string> all = share_.RoundTrips();
    return mark < all.size() ? std::vector<std::string>(all.begin() + static_cast<long>(mark), all.end())
                             : std::vector<std::string>();
  }

  static size_t Count(const std::vector<std::string>& trips, const std::string& line) {
    return static_cast<size_t>(std::count(trips.begin(), trips.end(), line));
  }

  static std::string Shown(const std::vector<std::string>& trips) {
    std::string text;
    for (const auto& trip : trips) text += "  " + trip + "\n";
    return text;
  }

  SlowShare share_;
};

TEST_F(SlowShareTest, ListingAndCopyShowTheHostsEntriesAndBytes) {
  struct File {
    std::wstring name;
    std::string bytes;
    uint64_t writeTime;
  };
  // An empty file, a small one, one of several reads' worth, and a Czech name.
  const std::vector<File> files = {
      {L"empty.bin", "", FileTimeOf(2019, 12, 31, 23, 59, 58)},
      {L"a.txt", "alpha\r\n", FileTimeOf(2021, 3, 4, 5, 6, 7)},
      {L"large.bin", Pattern((3u << 20) + 17), FileTimeOf(2022, 7, 1, 12, 0, 0)},
      {L"P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd.txt", "k\u016f\u0148", FileTimeOf(2023, 1, 2, 3, 4, 6)},
  };
  const std::wstring served = share_.Served(L"view");
  ASSERT_TRUE(CreateDirectoryW(served.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((served + L"\\sub").c_str(), nullptr));
  std::map<std::wstring, Entry> expected;
  for (const auto& file : files) {
    ASSERT_TRUE(WriteFileBytes(served + L"\\" + file.name, file.bytes)) << Utf8(file.name);
    SYSTEMTIME utc{};
    FILETIME time{static_cast<DWORD>(file.writeTime), static_cast<DWORD>(file.writeTime >> 32)};
    ASSERT_TRUE(FileTimeToSystemTime(&time, &utc));
    ASSERT_TRUE(SetWriteTime(served + L"\\" + file.name, utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute,
                             utc.wSecond));
    expected[file.name] = Entry{file.bytes.size(), file.writeTime, false};
  }
  ASSERT_TRUE(SetWriteTime(served + L"\\sub", 2020, 2, 29, 8, 0, 0));
  expected[L"sub"] = Entry{0, FileTimeOf(2020, 2, 29, 8, 0, 0), true};

  const auto throughShare = Listing(share_.Unc(L"view"));
  EXPECT_EQ(throughShare, expected);
  // The host's own view of the same folder, as Wine reads it without the link.
  EXPECT_EQ(throughShare, Listing(served));

  const ScratchFolder local(L"kvela-slow");
  for (const auto& file : files) {
    const std::wstring copy = local.Join(file.name);
    ASSERT_TRUE(CopyFileW(share_.Unc(L"view\\" + file.name).c_str(), copy.c_str(), TRUE))
        << Utf8(file.name) << ": error " << GetLastError();
    const auto bytes = ReadFileBytes(copy);
    ASSERT_TRUE(bytes.has_value()) << Utf8(file.name);
    EXPECT_TRUE(*bytes == file.bytes) << Utf8(file.name) << ": " << bytes->size() << " bytes, expected "
                                      << file.bytes.size();
  }
}

// A listing pays for opening the folder, its batches of entries and the end of the listing, never
// for the entries one by one: Wine asks for the attributes of each entry, and a share sends them
// with the listing. The figures are shown, so that the bench's model of a scan can be checked.
TEST_F(SlowShareTest, AListingCostsRoundTripsPerBatchNotPerEntry) {
  constexpr int kFiles = 40;
  const std::wstring served = share_.Served(L"counted");
  ASSERT_TRUE(CreateDirectoryW(served.c_str(), nullptr));
  for (int i = 0; i < kFiles; ++i) {
    ASSERT_TRUE(WriteFileBytes(served + L"\\file" + std::to_wstring(i) + L".dat", std::string(100 + i, 'x')));
  }

  const size_t beforeListing = share_.RoundTrips().size();
  EXPECT_EQ(Listing(share_.Unc(L"counted")).size(), size_t{kFiles});
  // Wine opens the folder twice (its server's handle and the one it reads); each close reaches the
  // link after FindClose has returned.
  const auto closed = [&] {
    const auto trips = Since(beforeListing);
    return Count(trips, "releasedir /counted") >= std::max<size_t>(1, Count(trips, "opendir /counted"));
  };
  ASSERT_TRUE(WaitUntil(closed, kPatience)) << Shown(Since(beforeListing));
  const auto listing = Since(beforeListing);
  EXPECT_GE(Count(listing, "readdir /counted"), 1u) << Shown(listing);
  EXPECT_GE(Count(listing, "readdir-end /counted"), 1u) << Shown(listing);
  EXPECT_LT(listing.size(), size_t{kFiles} / 4) << Shown(listing);

  const ScratchFolder local(L"kvela-slow");
  const size_t beforeCopy = share_.RoundTrips().size();
  ASSERT_TRUE(CopyFileW(share_.Unc(L"counted\\file7.dat").c_str(), local.Join(L"file7.dat").c_str(), TRUE))
      << GetLastError();
  // Each handle Wine opened on the file is closed by the time the copy returns or soon after.
  const auto opens = [&] { return Count(Since(beforeCopy), "open /counted/file7.dat"); };
  ASSERT_TRUE(WaitUntil([&] { return Count(Since(beforeCopy), "close /counted/file7.dat") >= opens(); }, kPatience));
  const auto copy = Since(beforeCopy);
  EXPECT_GE(opens(), 1u) << Shown(copy);
  EXPECT_GE(Count(copy, "read /counted/file7.dat"), 1u) << Shown(copy);
  EXPECT_EQ(ReadFileBytes(local.Join(L"file7.dat")), std::string(107, 'x'));

  std::cout << "round trips of a listing of " << kFiles << " files (" << share_.DelayMs() << " ms each):\n"
            << Shown(listing) << "round trips of a CopyFileW of a file of 107 bytes:\n"
            << Shown(copy);
  RecordProperty("listing_round_trips", static_cast<int>(listing.size()));
  RecordProperty("copy_round_trips", static_cast<int>(copy.size()));
}

}  // namespace
