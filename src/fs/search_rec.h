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

// One entry as a listing or a look-up returned it: a plain value, which the snapshot keeps. The
// listing that produced it is a separate owner (TFolderListing in fs/win/find64.h).
struct TSearchRec64 {
  uint32_t Time = 0;         // DOS date-time of the last write, local time; kNoDosTime when it has none
  uint32_t Size = 0;         // low 32 bits of the size
  uint32_t Attr = 0;
  uint32_t ReparseTag = 0;   // the reparse point's tag with faReparsePoint, else 0 (0 also: not told)
  std::string Name;          // ANSI form; characters the code page lacks become its default character
  int64_t Size64 = 0;
  bool NameLossy = false;    // Name lost characters: use WideName
  std::wstring WideName;     // the name exactly as the platform returned it
  uint64_t WriteTime = 0;    // the last write as the platform keeps it: 100 ns since 1601, UTC

  bool operator==(const TSearchRec64&) const = default;
};

// The DOS date-time of a last write before 1980 or after 2107, which the DOS form cannot hold (no
// DOS date-time is 0: its day and month start at 1).
constexpr uint32_t kNoDosTime = 0;

// The same last write: by the DOS date-times (two seconds, local time) where both have one, and by
// the exact times where either lies outside the DOS range, so that two such files do not pass for
// one forever.
[[nodiscard]] constexpr bool SameWriteTime(const TSearchRec64& a, const TSearchRec64& b) noexcept {
  return a.Time == b.Time && (a.Time != kNoDosTime || a.WriteTime == b.WriteTime);
}

// The attribute bits that a filter other than faAnyFile excludes.
[[nodiscard]] constexpr uint32_t ExcludedAttributes(uint32_t filter) {
  return filter == faAnyFile ? 0u : (faHidden | faSysFile | faVolumeId | faDirectory) & ~filter;
}

// True when a listing that excludes these bits passes an entry with these attributes over.
[[nodiscard]] constexpr bool IsPassedOver(uint32_t attributes, uint32_t excludeAttr) {
  return (attributes & excludeAttr) != 0;
}

// Reparse tags that stand for another name (symbolic links, junctions, mount points and their
// kin) carry this bit.
constexpr uint32_t kNameSurrogateTagBit = 0x20000000;

// A link: what lies behind it belongs elsewhere. That is a reparse point whose tag stands for another
// name, or one whose tag the listing did not tell (a real tag is never 0; Wine lists a host's
// symbolic link to a folder so), and a device. Other reparse points (deduplicated files, files kept
// offline by a storage manager, cloud placeholders) are plain files and folders.
[[nodiscard]] constexpr bool IsLinkAttr(uint32_t attributes, uint32_t reparseTag) noexcept {
  if ((attributes & faDevice) != 0) return true;
  return (attributes & faReparsePoint) != 0 && (reparseTag == 0 || (reparseTag & kNameSurrogateTagBit) != 0);
}
[[nodiscard]] constexpr bool IsLinkRecord(const TSearchRec64& rec) noexcept {
  return IsLinkAttr(rec.Attr, rec.ReparseTag);
}

// "." and "..", which every folder but a drive root lists.
[[nodiscard]] constexpr bool IsDotName(std::string_view name) { return name == "." || name == ".."; }
[[nodiscard]] constexpr bool IsDotName(std::wstring_view name) { return name == L"." || name == L".."; }
