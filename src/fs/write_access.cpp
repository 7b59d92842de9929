#include "fs/write_access.h"

namespace {

// The access rights of a file that change it (winnt.h values; this file has no platform headers).
constexpr uint32_t kWriteData = 0x0002;
constexpr uint32_t kAppendData = 0x0004;
constexpr uint32_t kDelete = 0x00010000;
constexpr uint32_t kWriteDac = 0x00040000;
constexpr uint32_t kWriteOwner = 0x00080000;
constexpr uint32_t kGenericAll = 0x10000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kWriteRights = kWriteData | kAppendData | kDelete | kWriteDac | kWriteOwner | kGenericAll | kGenericWrite;

bool IsTrustedOwner(const std::string& owner, const std::string& currentUser) {
  return !owner.empty() &&
         (owner == currentUser || owner == well_known_sid::Administrators || owner == well_known_sid::System);
}

// Those who may write a trusted file: its owner (the running user only as its owner), the
// administrators and the system, who could replace any file of the machine anyway.
bool MayWrite(const std::string& sid, const std::string& owner) {
  return !sid.empty() && (sid == owner || sid == well_known_sid::OwnerRights || sid == well_known_sid::Administrators ||
                          sid == well_known_sid::System);
}

}  // namespace

bool AllowsWrite(uint32_t mask) { return (mask & kWriteRights) != 0; }

TWriteJudgement JudgeWriteAccess(const TWriteAccessFacts& facts) {
  if (facts.Error != 0) return {TWriteTrust::Unreadable, ""};
  if (facts.NoAccessList) return {TWriteTrust::OthersMayWrite, ""};
  if (!IsTrustedOwner(facts.Owner, facts.CurrentUser)) return {TWriteTrust::ForeignOwner, facts.Owner};
  for (const TAllowEntry& entry : facts.Allowed)
    if (AllowsWrite(entry.Mask) && !MayWrite(entry.Sid, facts.Owner)) return {TWriteTrust::OthersMayWrite, entry.Sid};
  return {TWriteTrust::Trusted, ""};
}
