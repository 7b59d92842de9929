#pragma once
// Folder listings and single-entry look-ups over the wide platform calls, long paths included.
// A record with an open listing owns it until FindClose64: copying a record copies the handle value
// and not the listing, so only one of the copies may be closed (closing resets that copy's handle).
#include <cstdint>
#include <string>

#include "files/search_rec.h"
#include "system/win/handles.h"

// Opens a listing for the pattern (a folder followed by a wildcard name such as "*.*") and fills the
// record with the first entry that the filter lets through. 0 when found, else the platform's error
// code (2 file not found, 3 path not found, 18 no more files, 5 access denied, ...). Filter 63 lists
// everything; any other filter passes over the hidden, system, volume-label and folder entries whose
// bits it lacks. On failure no listing stays open. A listing still open in the record is not closed.
[[nodiscard]] uint32_t FindFirst64(const std::wstring& pattern, uint32_t filter, TSearchRec64& rec);
// The 8-bit pattern is given the long-path prefix where needed and widened.
[[nodiscard]] uint32_t FindFirst64(const std::string& pattern, uint32_t filter, TSearchRec64& rec);
// The next entry that the filter lets through; 0 when found, 18 at the normal end.
[[nodiscard]] uint32_t FindNext64(TSearchRec64& rec);
// Ends the listing when one is open; harmless when called again.
void FindClose64(TSearchRec64& rec) noexcept;

// Fills the record with the entry that the path names; the listing is closed at once. A path with
// "*" or "?" names no entry (the 8-bit form of a name that lost characters holds "?", and as a
// wildcard it would find some other file).
[[nodiscard]] bool FindEntry64(const std::wstring& path, TSearchRec64& rec);
[[nodiscard]] bool FindEntry64(const std::string& path, TSearchRec64& rec) noexcept;

// Closes a record's listing when the scope ends, whichever way it is left.
struct TSearchListingTraits {
  using THandle = TSearchRec64*;
  static THandle None() noexcept { return nullptr; }
  static bool Valid(THandle rec) noexcept { return rec != nullptr; }
  static bool Release(THandle rec) noexcept {
    FindClose64(*rec);
    return true;
  }
};
using TFindCloser = TWinHandle<TSearchListingTraits>;
