/*
 * Works out from the headers how long a program file must be and compares that with its real size.
 * The check walks from the "MZ" header to the "PE" header, the optional header and the section
 * table, and raises one running end offset for each part that reaches further. Each range is
 * compared with the file size before it is read, as IProgramBytes asks of its caller. The first
 * test that fails decides the answer, so the order of the tests matters.
 */
#include "process/program_image.h"

#include <string>

namespace {

// Little-endian fields of a piece that the caller has read whole.
uint32_t Field(const std::string& bytes, std::size_t offset, int size) noexcept {
  // Starts at the highest byte and shifts it up: the bytes 64 86 give 0x8664.
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  return value;
}

constexpr uint64_t kDosHeaderSize = 0x40;
constexpr std::size_t kNewHeaderPointer = 0x3C;  // e_lfanew in the DOS header
constexpr uint64_t kFileHeaderSize = 20;         // COFF header after the "PE\0\0" signature
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint32_t kMachineAmd64 = 0x8664;
constexpr uint32_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kExecutableImage = 0x0002;
constexpr uint32_t kDll = 0x2000;
constexpr std::size_t kSizeOfHeadersOffset = 60;    // in the PE32+ optional header
constexpr std::size_t kDirectoryCountOffset = 108;  // NumberOfRvaAndSizes
constexpr std::size_t kCertificateEntryOffset = 112 + 4 * 8;  // data directory 4: a file offset and a size
constexpr uint64_t kSymbolSize = 18;

// Holds only a view, so the caller's bytes must outlive it. An offset past the end makes substr
// throw, which Read turns into false; a piece cut short fails the count test.
class TMemoryBytes final : public IProgramBytes {
public:
  explicit TMemoryBytes(std::string_view bytes) noexcept : bytes_(bytes) {}
  uint64_t Size() const noexcept override { return bytes_.size(); }
  bool Read(uint64_t offset, std::size_t count, std::string& bytes) noexcept override {
    try {
      bytes.assign(bytes_.substr(static_cast<std::size_t>(offset), count));
      return bytes.size() == count;
    } catch (...) {
      return false;
    }
  }

private:
  std::string_view bytes_;
};

}  // namespace

TProgramImage CheckProgramImage(IProgramBytes& file) noexcept {
  // 64-bit offsets throughout: 32-bit header fields added together cannot wrap.
  const uint64_t size = file.Size();
  // Reused for each header in turn: fields must be taken out before the next Read replaces them.
  std::string piece;
  if (size < kDosHeaderSize || !file.Read(0, kDosHeaderSize, piece) || piece[0] != 'M' || piece[1] != 'Z')
    return TProgramImage::NotAProgram;

  const uint64_t pe = Field(piece, kNewHeaderPointer, 4);
  // A pointer past the end of the file is answered here as NoPeHeader, not as Truncated.
  if (pe + 4 + kFileHeaderSize > size || !file.Read(pe, 4 + kFileHeaderSize, piece) ||
      piece.compare(0, 4, std::string_view("PE\0\0", 4)) != 0)
    return TProgramImage::NoPeHeader;

  // The 4 in these offsets skips the signature, which was read together with the file header.
  const uint32_t machine = Field(piece, 4, 2);
  const uint32_t sectionCount = Field(piece, 4 + 2, 2);
  const uint64_t symbolTable = Field(piece, 4 + 8, 4);
  const uint64_t symbolCount = Field(piece, 4 + 12, 4);
  const uint32_t optionalSize = Field(piece, 4 + 16, 2);
  const uint32_t characteristics = Field(piece, 4 + 18, 2);
  if (machine != kMachineAmd64 || (characteristics & kExecutableImage) == 0 || (characteristics & kDll) != 0)
    return TProgramImage::NotX64Program;

  const uint64_t optional = pe + 4 + kFileHeaderSize;
  // The fields read without a further test end at byte 60 + 4 = 64, so a shorter optional header
  // would be read past its end.
  if (optionalSize < kSizeOfHeadersOffset + 4) return TProgramImage::NotX64Program;
  std::string optionalHeader;
  if (optional + optionalSize > size || !file.Read(optional, optionalSize, optionalHeader))
    return TProgramImage::Truncated;
  if (Field(optionalHeader, 0, 2) != kPe32PlusMagic) return TProgramImage::NotX64Program;
  if (sectionCount == 0) return TProgramImage::NotX64Program;

  // The section table follows the optional header at its stated size, which varies with the number
  // of data directories.
  const uint64_t sections = optional + optionalSize;
  // From here on, end is the highest offset that the headers promise; it only grows.
  uint64_t end = sections + sectionCount * kSectionHeaderSize;
  if (end > size || !file.Read(sections, static_cast<std::size_t>(sectionCount * kSectionHeaderSize), piece))
    return TProgramImage::Truncated;
  const uint64_t headersSize = Field(optionalHeader, kSizeOfHeadersOffset, 4);
  if (headersSize > end) end = headersSize;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const std::size_t section = static_cast<std::size_t>(i * kSectionHeaderSize);
    const uint64_t rawSize = Field(piece, section + 16, 4);
    // A section at 0x400 with 0x200 bytes needs a file of at least 0x600. Sections may stand in
    // any order, so the largest end counts, not the last one.
    const uint64_t rawPointer = Field(piece, section + 20, 4);
    // A section without raw data (uninitialised data) occupies nothing in the file.
    if (rawSize != 0 && rawPointer + rawSize > end) end = rawPointer + rawSize;
  }
  // Beyond the sections the headers may still promise a symbol table with its string table (whose
  // first four bytes give its length), and a signature.
  if (symbolTable != 0) {
    // The strings follow the symbols directly: 10 symbols take 180 bytes.
    const uint64_t strings = symbolTable + symbolCount * kSymbolSize;
    if (strings + 4 > size || !file.Read(strings, 4, piece)) return TProgramImage::Truncated;
    // The stored length includes its own four bytes, so a smaller value still counts as 4.
    const uint64_t stringsSize = Field(piece, 0, 4);
    const uint64_t symbolsEnd = strings + (stringsSize < 4 ? 4 : stringsSize);
    if (symbolsEnd > end) end = symbolsEnd;
  }
  // Entry 4 exists only when the count is above 4 and the optional header reaches byte 144 + 8 =
  // 152; otherwise there is no signature to account for.
  if (optionalSize >= kCertificateEntryOffset + 8 && Field(optionalHeader, kDirectoryCountOffset, 4) > 4) {
    const uint64_t certificates = Field(optionalHeader, kCertificateEntryOffset, 4);
    const uint64_t certificatesSize = Field(optionalHeader, kCertificateEntryOffset + 4, 4);
    if (certificates != 0 && certificates + certificatesSize > end) end = certificates + certificatesSize;
  }
  // A longer file is still Complete: installers often carry data appended after the image.
  return size >= end ? TProgramImage::Complete : TProgramImage::Truncated;
}

TProgramImage CheckProgramImage(std::string_view bytes) noexcept {
  TMemoryBytes file(bytes);
  return CheckProgramImage(file);
}
