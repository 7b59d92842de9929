/*
 * Hands JudgeWriteAccess made-up facts about a file's owner and access list and checks its
 * verdict, without touching a real file. A row starts from an owner and usually the LockedDown
 * list, adds at most one entry with Plus, and names the expected trust and the SID to blame. Facts
 * sets the same current user for the whole table, so a row tells an own file from a foreign one by
 * the owner it passes.
 */
#include "fs/write_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two accounts differ only in the last number, 1001 against 1002, so comparing just the
// machine part of the SID would take one for the other.
const std::string User = "S-1-5-21-1111-2222-3333-1001";
const std::string OtherUser = "S-1-5-21-1111-2222-3333-1002";
const std::string Admins = "S-1-5-32-544";
const std::string System = "S-1-5-18";
const std::string Everyone = "S-1-1-0";
const std::string AuthenticatedUsers = "S-1-5-11";
const std::string Users = "S-1-5-32-545";
const std::string Interactive = "S-1-5-4";

// Access masks as Windows writes them into files' access lists.
constexpr uint32_t FullControl = 0x001F01FF;
// Full control less changing the access list, taking ownership and deleting children: 0x1F01FF -
// 0xC0040 = 0x1301BF.
constexpr uint32_t Modify = 0x001301BF;
constexpr uint32_t ReadExecute = 0x001200A9;
// Generic rights sit in the top bits and share none with the file rights: 0x40000000 & 0x00000002
// is 0. A check for the file bits alone would miss them.
constexpr uint32_t GenericAll = 0x10000000;
constexpr uint32_t GenericWrite = 0x40000000;
constexpr uint32_t GenericRead = 0x80000000;
// From here to WriteOwnerOnly each mask has a single bit, so its row shows that this right alone
// is enough to refuse the file.
constexpr uint32_t AppendOnly = 0x00000004;
constexpr uint32_t WriteDataOnly = 0x00000002;
constexpr uint32_t DeleteOnly = 0x00010000;
constexpr uint32_t WriteDacOnly = 0x00040000;
constexpr uint32_t WriteOwnerOnly = 0x00080000;
// Two bits, 0x100 for attributes and 0x10 for extended attributes; neither changes the file's
// content, and the table expects them to be tolerated.
constexpr uint32_t WriteAttributesAndEa = 0x00000110;

// The access list an administrator's locked-down file has: full control to the administrators and
// the system, reading to the users.
std::vector<TAllowEntry> LockedDown() {
  return {{Admins, FullControl}, {System, FullControl}, {Users, ReadExecute}};
}

// Error and NoAccessList keep their defaults; a row that needs them sets them afterwards.
TWriteAccessFacts Facts(std::string owner, std::vector<TAllowEntry> allowed) {
  TWriteAccessFacts facts;
  facts.Owner = std::move(owner);
  facts.CurrentUser = User;
  facts.Allowed = std::move(allowed);
  return facts;
}

// Works on its own copy and appends last, so the judge has to look past the three harmless entries
// to find the added one.
std::vector<TAllowEntry> Plus(std::vector<TAllowEntry> entries, TAllowEntry more) {
  entries.push_back(std::move(more));
  return entries;
}

TEST(WriteAccess, OnlyTheOwnerTheAdministratorsAndTheSystemMayWrite) {
  struct Case {
    const char* name;
    TWriteAccessFacts facts;
    TWriteTrust trust;
    std::string who;
  };
  // No list differs from an empty one: without a list Windows lets everyone in, while an empty
  // list lets nobody in and is trusted below. Who stays empty because no entry can be named.
  TWriteAccessFacts noList = Facts(Admins, {});
  noList.NoAccessList = true;
  // The owner is empty too, which without an error means ForeignOwner; the row thus shows that the
  // error decides first.
  TWriteAccessFacts unreadable = Facts("", {});
  unreadable.Error = 1307;
  const Case cases[] = {
      {"locked down, owned by the administrators", Facts(Admins, LockedDown()), TWriteTrust::Trusted, ""},
      {"locked down, owned by the system", Facts(System, LockedDown()), TWriteTrust::Trusted, ""},
      {"the running user's own file", Facts(User, Plus(LockedDown(), {User, FullControl})), TWriteTrust::Trusted, ""},
      {"owner rights", Facts(Admins, Plus(LockedDown(), {"S-1-3-4", Modify})), TWriteTrust::Trusted, ""},
      {"others may only read", Facts(Admins, Plus(LockedDown(), {Everyone, GenericRead})), TWriteTrust::Trusted, ""},
      {"attributes are no write", Facts(Admins, Plus(LockedDown(), {Users, WriteAttributesAndEa})),
       TWriteTrust::Trusted, ""},
      {"empty access list", Facts(Admins, {}), TWriteTrust::Trusted, ""},

      {"another user's file", Facts(OtherUser, LockedDown()), TWriteTrust::ForeignOwner, OtherUser},
      {"no owner", Facts("", LockedDown()), TWriteTrust::ForeignOwner, ""},
      {"owned by the users group", Facts(Users, LockedDown()), TWriteTrust::ForeignOwner, Users},

      {"Everyone modify", Facts(Admins, Plus(LockedDown(), {Everyone, Modify})), TWriteTrust::OthersMayWrite, Everyone},
      {"Authenticated Users modify (as inherited from C:\\)",
       Facts(Admins, Plus(LockedDown(), {AuthenticatedUsers, Modify})), TWriteTrust::OthersMayWrite, AuthenticatedUsers},
      {"Users generic write", Facts(Admins, Plus(LockedDown(), {Users, GenericWrite})), TWriteTrust::OthersMayWrite,
       Users},
      {"Interactive generic all", Facts(System, Plus(LockedDown(), {Interactive, GenericAll})),
       TWriteTrust::OthersMayWrite, Interactive},
      {"another user may append", Facts(Admins, Plus(LockedDown(), {OtherUser, AppendOnly})),
       TWriteTrust::OthersMayWrite, OtherUser},
      {"another user may write data", Facts(Admins, Plus(LockedDown(), {OtherUser, WriteDataOnly})),
       TWriteTrust::OthersMayWrite, OtherUser},
      {"another user may delete", Facts(Admins, Plus(LockedDown(), {OtherUser, DeleteOnly})),
       TWriteTrust::OthersMayWrite, OtherUser},
      {"another user may change the access list", Facts(Admins, Plus(LockedDown(), {OtherUser, WriteDacOnly})),
       TWriteTrust::OthersMayWrite, OtherUser},
      {"another user may take ownership", Facts(Admins, Plus(LockedDown(), {OtherUser, WriteOwnerOnly})),
       TWriteTrust::OthersMayWrite, OtherUser},
      // The running user counts as the owner only when it is the owner.
      {"the running user may write the administrators' file", Facts(Admins, Plus(LockedDown(), {User, Modify})),
       TWriteTrust::OthersMayWrite, User},
      {"an entry whose SID was not read", Facts(Admins, Plus(LockedDown(), {"", Modify})),
       TWriteTrust::OthersMayWrite, ""},
      {"no access list at all", noList, TWriteTrust::OthersMayWrite, ""},
      {"unreadable", unreadable, TWriteTrust::Unreadable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TWriteJudgement judgement = JudgeWriteAccess(c.facts);
    EXPECT_EQ(judgement.Trust, c.trust);
    // An empty Who doesn't prove trust: an entry with an unread SID gives it as well, so both
    // fields are compared.
    EXPECT_EQ(judgement.Who, c.who);
  }
}

}  // namespace
