/*
 * Checks how CheckProgramImage sorts a file's bytes into complete, truncated, or one of three
 * refusals. The first test takes the bytes of SmallProgram, changes a copy for each case through
 * Put or by cutting and extending it, and compares the verdict. The other two hand the check an
 * IProgramBytes source instead of a string, to see how much it reads, that it goes by the size the
 * source reports, and what follows when reads fail.
 */
#include "process/program_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "support/small_program.h"

namespace {

// Overwrites `size` bytes in place, lowest byte first as PE headers store numbers: 0x14C with size
// 2 becomes 4C 01. It never lengthens the string, so the whole field must already lie inside it;
// cases that also cut or extend the bytes patch first.
void Put(std::string& bytes, size_t offset, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Layout of SmallProgram.
constexpr size_t kPe = 0x80;
constexpr size_t kFileHeader = kPe + 4;
constexpr size_t kOptional = kFileHeader + 20;
// The PE32+ optional header is 112 fixed bytes plus 16 directories of 8, 0xF0 in all, so the
// section table starts at 0x188. A section header takes 40 bytes, hence `kSections + 40` for the
// second one; in each, +16 is the raw size and +20 the raw offset.
constexpr size_t kSections = kOptional + 0xF0;

struct ImageCase {
  const char* name;
  std::function<void(std::string&)> change;
  TProgramImage expected;
};

TEST(CheckProgramImage, JudgesHeadersAndLength) {
  // The 4 GiB section case needs sums wider than 32 bits: raw size 0xFFFFFF00 at 0x400 ends at
  // 0x100000300, which would wrap to 0x300, inside the file.
  const ImageCase cases[] = {
      {"whole program", [](std::string&) {}, TProgramImage::Complete},
      {"data appended after the sections", [](std::string& b) { b += "signature and more"; }, TProgramImage::Complete},
      {"section without raw data points anywhere",
       [](std::string& b) { Put(b, kSections + 40 + 16, 0, 4); Put(b, kSections + 40 + 20, 0xFFFFFFF0, 4); b.resize(0x600); },
       TProgramImage::Complete},
      {"last byte missing", [](std::string& b) { b.pop_back(); }, TProgramImage::Truncated},
      {"cut inside the first section", [](std::string& b) { b.resize(0x500); }, TProgramImage::Truncated},
      {"cut inside the headers", [](std::string& b) { b.resize(0x300); }, TProgramImage::Truncated},
      {"cut inside the section table", [](std::string& b) { b.resize(kSections + 50); }, TProgramImage::Truncated},
      {"headers say more than the sections", [](std::string& b) { Put(b, kOptional + 60, 0x900, 4); },
       TProgramImage::Truncated},
      {"section end beyond 4 GiB does not wrap",
       [](std::string& b) { Put(b, kSections + 16, 0xFFFFFF00, 4); Put(b, kSections + 20, 0x400, 4); },
       TProgramImage::Truncated},
      {"symbol table and its strings at the end",
       [](std::string& b) { Put(b, kFileHeader + 8, 0x800, 4); Put(b, kFileHeader + 12, 2, 4); b += std::string(36, 's');
                            // Two symbols of 18 bytes make the 36 before this. The string table's
                            // length, 10, counts its own four bytes; the explicit count keeps the
                            // embedded zeros and takes the literal's closing zero as the tenth
                            // byte.
                            b += std::string("\x0A\0\0\0strin", 10); },
       TProgramImage::Complete},
      {"string table cut short",
       [](std::string& b) { Put(b, kFileHeader + 8, 0x800, 4); Put(b, kFileHeader + 12, 2, 4); b += std::string(36, 's');
                            b += std::string("\x0A\0\0\0stri", 9); },
       TProgramImage::Truncated},
      {"symbol table cut short",
       [](std::string& b) { Put(b, kFileHeader + 8, 0x800, 4); Put(b, kFileHeader + 12, 2, 4); b += std::string(30, 's'); },
       TProgramImage::Truncated},
      {"signature at the end",
       [](std::string& b) { Put(b, kOptional + 108, 16, 4); Put(b, kOptional + 144, 0x800, 4); Put(b, kOptional + 148, 0x100, 4);
                            // Directory 4, at 112 + 4 * 8 = 144, locates the signature by file
                            // offset: 0x800 + 0x100 needs 0x900 bytes.
                            b += std::string(0x100, 'c'); },
       TProgramImage::Complete},
      {"signature cut short",
       [](std::string& b) { Put(b, kOptional + 108, 16, 4); Put(b, kOptional + 144, 0x800, 4); Put(b, kOptional + 148, 0x100, 4);
                            // 255 bytes end the file at 0x8FF, one short.
                            b += std::string(0xFF, 'c'); },
       TProgramImage::Truncated},
      {"empty", [](std::string& b) { b.clear(); }, TProgramImage::NotAProgram},
      {"only MZ", [](std::string& b) { b = "MZ"; }, TProgramImage::NotAProgram},
      {"text file", [](std::string& b) { b = std::string(0x800, 'x'); }, TProgramImage::NotAProgram},
      {"PE header pointer beyond the end", [](std::string& b) { Put(b, 0x3C, 0x7FC, 4); }, TProgramImage::NoPeHeader},
      {"PE header pointer near 4 GiB", [](std::string& b) { Put(b, 0x3C, 0xFFFFFFFC, 4); }, TProgramImage::NoPeHeader},
      {"PE signature damaged", [](std::string& b) { b[kPe + 1] = 'X'; }, TProgramImage::NoPeHeader},
      {"32-bit machine", [](std::string& b) { Put(b, kFileHeader, 0x14C, 2); }, TProgramImage::NotX64Program},
      {"ARM64 machine", [](std::string& b) { Put(b, kFileHeader, 0xAA64, 2); }, TProgramImage::NotX64Program},
      {"PE32 optional header", [](std::string& b) { Put(b, kOptional, 0x10B, 2); }, TProgramImage::NotX64Program},
      {"DLL", [](std::string& b) { Put(b, kFileHeader + 18, 0x2022, 2); }, TProgramImage::NotX64Program},
      {"not marked executable", [](std::string& b) { Put(b, kFileHeader + 18, 0x0020, 2); }, TProgramImage::NotX64Program},
      {"no sections", [](std::string& b) { Put(b, kFileHeader + 2, 0, 2); }, TProgramImage::NotX64Program},
      {"optional header too small", [](std::string& b) { Put(b, kFileHeader + 16, 8, 2); }, TProgramImage::NotX64Program},
  };
  for (const ImageCase& c : cases) {
    // A fresh copy each time, so one case's change can't reach the next.
    std::string bytes = SmallProgram();
    c.change(bytes);
    EXPECT_EQ(CheckProgramImage(bytes), c.expected) << c.name;
  }
}

// A large program file read piece by piece: the headers of SmallProgram, its last section grown to
// the file's size, and zeros behind the headers. Counts what the check reads.
class LargeProgram final : public IProgramBytes {
public:
  explicit LargeProgram(uint64_t size) : size_(size), head_(SmallProgram()) {
    // The last section starts at 0x600, so this raw size ends it exactly at the file's end: for 3
    // GiB, 0xC0000000 - 0x600 = 0xBFFFFA00. The difference must fit 32 bits.
    Put(head_, kSections + 40 + 16, static_cast<uint32_t>(size - 0x600), 4);
  }
  uint64_t Size() const noexcept override { return size_; }
  bool Read(uint64_t offset, size_t count, std::string& bytes) noexcept override {
    read_ += count;
    bytes.assign(count, '\0');
    for (size_t i = 0; i < count && offset + i < head_.size(); ++i) bytes[i] = head_[static_cast<size_t>(offset) + i];
    return offset + count <= size_;
  }
  uint64_t BytesRead() const { return read_; }

private:
  uint64_t size_;
  std::string head_;
  uint64_t read_ = 0;
};

TEST(CheckProgramImage, ReadsOnlyTheHeaders) {
  LargeProgram whole(uint64_t{3} << 30);
  EXPECT_EQ(CheckProgramImage(whole), TProgramImage::Complete);
  EXPECT_LE(whole.BytesRead(), 0x400u) << "a 3 GiB program is judged by its headers";

  // The same headers over a file one byte shorter than the last section.
  class Shorter final : public IProgramBytes {
  public:
    explicit Shorter(LargeProgram& file) : file_(file) {}
    uint64_t Size() const noexcept override { return file_.Size() - 1; }
    bool Read(uint64_t offset, size_t count, std::string& bytes) noexcept override {
      // Passed on unchanged, so a read touching the missing last byte still succeeds; the verdict
      // has to come from Size().
      return file_.Read(offset, count, bytes);
    }

  private:
    LargeProgram& file_;
  };
  LargeProgram cut(uint64_t{3} << 30);
  Shorter shorter(cut);
  EXPECT_EQ(CheckProgramImage(shorter), TProgramImage::Truncated);
}

TEST(CheckProgramImage, AnUnreadableHeaderIsNotTakenForAProgram) {
  class Unreadable final : public IProgramBytes {
  public:
    // Long enough for the headers, so the failing reads decide the verdict, not the length.
    uint64_t Size() const noexcept override { return 0x800; }
    bool Read(uint64_t, size_t, std::string&) noexcept override { return false; }
  } unreadable;
  EXPECT_EQ(CheckProgramImage(unreadable), TProgramImage::NotAProgram);
}

}  // namespace
