#include "system/program_image.h"

#include <cstdint>

namespace {

// Little-endian fields; the caller has checked that they lie inside the bytes.
uint32_t Field(std::string_view bytes, uint64_t offset, int size) noexcept {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(offset) + static_cast<size_t>(i)]);
  return value;
}

constexpr uint64_t kNewHeaderPointer = 0x3C;     // e_lfanew in the DOS header
constexpr uint64_t kFileHeaderSize = 20;         // COFF header after the "PE\0\0" signature
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint32_t kMachineAmd64 = 0x8664;
constexpr uint32_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kExecutableImage = 0x0002;
constexpr uint32_t kDll = 0x2000;
constexpr uint64_t kSizeOfHeadersOffset = 60;    // in the PE32+ optional header
constexpr uint64_t kDirectoryCountOffset = 108;  // NumberOfRvaAndSizes
constexpr uint64_t kCertificateEntryOffset = 112 + 4 * 8;  // data directory 4: a file offset and a size
constexpr uint64_t kSymbolSize = 18;

}  // namespace

TProgramImage CheckProgramImage(std::string_view bytes) noexcept {
  // 64-bit offsets throughout: 32-bit header fields added together cannot wrap.
  const uint64_t size = bytes.size();
  if (size < kNewHeaderPointer + 4 || bytes[0] != 'M' || bytes[1] != 'Z') return TProgramImage::NotAProgram;

  const uint64_t pe = Field(bytes, kNewHeaderPointer, 4);
  if (pe + 4 + kFileHeaderSize > size || bytes.substr(static_cast<size_t>(pe), 4) != std::string_view("PE\0\0", 4))
    return TProgramImage::NoPeHeader;

  const uint64_t fileHeader = pe + 4;
  const uint32_t machine = Field(bytes, fileHeader, 2);
  const uint32_t sectionCount = Field(bytes, fileHeader + 2, 2);
  const uint64_t symbolTable = Field(bytes, fileHeader + 8, 4);
  const uint64_t symbolCount = Field(bytes, fileHeader + 12, 4);
  const uint32_t optionalSize = Field(bytes, fileHeader + 16, 2);
  const uint32_t characteristics = Field(bytes, fileHeader + 18, 2);
  if (machine != kMachineAmd64 || (characteristics & kExecutableImage) == 0 || (characteristics & kDll) != 0)
    return TProgramImage::NotX64Program;

  const uint64_t optional = fileHeader + kFileHeaderSize;
  if (optionalSize < kSizeOfHeadersOffset + 4) return TProgramImage::NotX64Program;
  if (optional + optionalSize > size) return TProgramImage::Truncated;
  if (Field(bytes, optional, 2) != kPe32PlusMagic) return TProgramImage::NotX64Program;
  if (sectionCount == 0) return TProgramImage::NotX64Program;

  const uint64_t sections = optional + optionalSize;
  uint64_t end = sections + sectionCount * kSectionHeaderSize;
  if (end > size) return TProgramImage::Truncated;
  const uint64_t headersSize = Field(bytes, optional + kSizeOfHeadersOffset, 4);
  if (headersSize > end) end = headersSize;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const uint64_t section = sections + i * kSectionHeaderSize;
    const uint64_t rawSize = Field(bytes, section + 16, 4);
    const uint64_t rawPointer = Field(bytes, section + 20, 4);
    // A section without raw data (uninitialised data) occupies nothing in the file.
    if (rawSize != 0 && rawPointer + rawSize > end) end = rawPointer + rawSize;
  }
  // Beyond the sections the headers may still promise a symbol table with its string table (whose
  // first four bytes give its length), and a signature.
  if (symbolTable != 0) {
    const uint64_t strings = symbolTable + symbolCount * kSymbolSize;
    if (strings + 4 > size) return TProgramImage::Truncated;
    const uint64_t stringsSize = Field(bytes, strings, 4);
    const uint64_t symbolsEnd = strings + (stringsSize < 4 ? 4 : stringsSize);
    if (symbolsEnd > end) end = symbolsEnd;
  }
  if (optionalSize >= kCertificateEntryOffset + 8 && Field(bytes, optional + kDirectoryCountOffset, 4) > 4) {
    const uint64_t certificates = Field(bytes, optional + kCertificateEntryOffset, 4);
    const uint64_t certificatesSize = Field(bytes, optional + kCertificateEntryOffset + 4, 4);
    if (certificates != 0 && certificates + certificatesSize > end) end = certificates + certificatesSize;
  }
  return size >= end ? TProgramImage::Complete : TProgramImage::Truncated;
}
