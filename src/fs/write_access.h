#pragma once
// Who may change a file, judged from its owner and its access list as plain facts: a file whose
// owner is the running user, the administrators or the system, and that no ordinary user but that
// owner may write, was put there by someone this program may believe.
#include <cstdint>
#include <string>
#include <vector>

// Well-known SIDs in their string form.
namespace well_known_sid {
inline constexpr const char* Administrators = "S-1-5-32-544";
inline constexpr const char* System = "S-1-5-18";
// Stands for whoever owns the object.
inline constexpr const char* OwnerRights = "S-1-3-4";
inline constexpr const char* Everyone = "S-1-1-0";
}  // namespace well_known_sid

// An entry of the access list that allows something to the file itself (entries that are only
// inherited by children do not count).
struct TAllowEntry {
  std::string Sid;    // "S-1-..."; empty when the entry's SID could not be read
  uint32_t Mask = 0;  // the access it allows, generic rights as written
};

struct TWriteAccessFacts {
  uint32_t Error = 0;        // the platform's error when the facts could not be read; 0 when they were
  std::string Owner;         // empty: the file has no owner
  std::string CurrentUser;   // the user who runs this program
  bool NoAccessList = false;  // no access list at all (a NULL DACL, as on FAT): everyone may do anything
  std::vector<TAllowEntry> Allowed;
};

enum class TWriteTrust {
  Trusted,
  Unreadable,      // the facts could not be read
  ForeignOwner,    // owned by someone else than the running user, the administrators or the system
  OthersMayWrite,  // an ordinary user other than the owner may change it
};

struct TWriteJudgement {
  TWriteTrust Trust = TWriteTrust::Trusted;
  // Whom the refusal names: the owner, or the first SID that others may write through ("" for no
  // access list at all).
  std::string Who;
};

// True when the access allows changing the file's data, its access list or owner, or deleting it.
// Attributes and extended attributes do not change what a reader of the file gets.
[[nodiscard]] bool AllowsWrite(uint32_t mask);

[[nodiscard]] TWriteJudgement JudgeWriteAccess(const TWriteAccessFacts& facts);
