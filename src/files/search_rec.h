#pragma once
// One directory entry as a listing returns it: 8-bit and wide name, 64-bit size, DOS date-time.
// Portable, so that the snapshot logic built on it is tested natively.
#include <cstdint>
#include <string>
#include <string_view>

// Attribute bits as the platform reports them.
constexpr uint32_t faReadOnly = 0x01;
constexpr uint32_t faHidden = 0x02;
constexpr uint32_t faSysFile = 0x04;
constexpr uint32_t faVolumeId = 0x08;
constexpr uint32_t faDirectory = 0x10;
constexpr uint32_t faArchive = 0x20;
constexpr uint32_t faDevice = 0x40;
constexpr uint32_t faNormal = 0x80;
constexpr uint32_t faReparsePoint = 0x400;
// The filter that lists every entry.
constexpr uint32_t faAnyFile = 63;

// A plain value: copying a record copies its texts and the value of FindHandle, not the listing.
// The listing is ended only by FindClose64 on one of the copies (which resets that copy's handle);
// the other copies must not be closed or listed further after that.
struct TSearchRec64 {
  uint32_t Time = 0;         // DOS date-time of the last write, local time
  uint32_t Size = 0;         // low 32 bits of the size
  uint32_t Attr = 0;
  std::string Name;          // ANSI form; characters the code page lacks become its default character
  uint32_t ExcludeAttr = 0;  // entries with any of these bits are passed over
  void* FindHandle = nullptr;  // the open listing; null when none is open
  int64_t Size64 = 0;
  bool NameLossy = false;    // Name lost characters: use WideName
  std::string FolderPart;    // folder of the listing pattern, with a trailing backslash
  std::string MaskPart;      // file-name part of the listing pattern
  std::wstring WideName;     // the name exactly as the platform returned it
};

// The attribute bits that a filter other than faAnyFile excludes.
[[nodiscard]] constexpr uint32_t ExcludedAttributes(uint32_t filter) {
  return filter == faAnyFile ? 0u : (faHidden | faSysFile | faVolumeId | faDirectory) & ~filter;
}

// True when a listing that excludes these bits passes an entry with these attributes over.
[[nodiscard]] constexpr bool IsPassedOver(uint32_t attributes, uint32_t excludeAttr) {
  return (attributes & excludeAttr) != 0;
}

// A junction, symbolic link or mount point (or a device): what lies behind it belongs elsewhere.
[[nodiscard]] constexpr bool IsLinkAttr(uint32_t attributes) {
  return (attributes & (faReparsePoint | faDevice)) != 0;
}

// "." and "..", which every folder but a drive root lists.
[[nodiscard]] constexpr bool IsDotName(std::string_view name) { return name == "." || name == ".."; }
[[nodiscard]] constexpr bool IsDotName(std::wstring_view name) { return name == L"." || name == L".."; }
