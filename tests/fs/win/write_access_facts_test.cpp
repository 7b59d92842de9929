// The owner and the access list of real files, read and judged. Wine keeps no access list of its
// own: it makes one from the Unix owner and mode bits (the system and the owner, and Everyone for
// the bits of other users) and maps an access list it is given back onto those bits, dropping the
// rest. So only what the mode bits can carry is set here; the rule itself is tested natively.
#include "fs/win/write_access_facts.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/win/file_security.h"
#include "support/win/host_program.h"
#include "support/win/scratch_folder.h"
#include "support/win/test_text.h"

namespace {

std::string Describe(const TWriteAccessFacts& facts) {
  std::string text = "error " + std::to_string(facts.Error) + ", owner " + facts.Owner + ", user " +
                     facts.CurrentUser + (facts.NoAccessList ? ", no access list" : ", allowed:");
  for (const TAllowEntry& entry : facts.Allowed) text += " " + entry.Sid + "=" + std::to_string(entry.Mask);
  return text;
}

class WriteAccessFactsTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(WriteFileBytes(file_, "[dirs]\r\n")); }
  TWriteAccessFacts Facts() const { return ReadWriteAccessFacts(Ansi(file_)); }

  ScratchFolder scratch_{L"kvela-acl"};
  std::wstring file_ = scratch_.Join(L"KvelaClient.ini");
};

TEST_F(WriteAccessFactsTest, AFileThisUserCreatedInItsOwnFolderIsTrusted) {
  const TWriteAccessFacts facts = Facts();
  EXPECT_EQ(facts.Error, 0u);
  EXPECT_EQ(facts.CurrentUser.rfind("S-1-5-", 0), 0u) << Describe(facts);
  EXPECT_EQ(facts.Owner, facts.CurrentUser);
  EXPECT_EQ(JudgeWriteAccess(facts).Trust, TWriteTrust::Trusted) << Describe(facts);
}

// Access lists as an administrator sets them, read back and judged.
TEST_F(WriteAccessFactsTest, AnAccessListThatLetsEveryoneWriteIsRefused) {
  struct Case {
    const char* name;
    const wchar_t* sddl;
    TWriteTrust trust;
    std::string who;
  };
  const Case cases[] = {
      {"Everyone may modify", L"D:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;0x1301bf;;;WD)", TWriteTrust::OthersMayWrite,
       "S-1-1-0"},
      {"administrators and system write, users read", L"D:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;FRFX;;;BU)",
       TWriteTrust::Trusted, ""},
      {"Everyone may write", L"D:P(A;;FA;;;SY)(A;;FA;;;OW)(A;;FW;;;WD)", TWriteTrust::OthersMayWrite, "S-1-1-0"},
      {"Everyone may read", L"D:P(A;;FA;;;SY)(A;;FA;;;OW)(A;;FR;;;WD)", TWriteTrust::Trusted, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SetFileSecurity(file_, c.sddl)) << GetLastError();
    const TWriteAccessFacts facts = Facts();
    SCOPED_TRACE(Describe(facts));
    EXPECT_EQ(facts.Error, 0u);
    EXPECT_EQ(facts.Owner, facts.CurrentUser) << "the file's creator owns it";
    const TWriteJudgement judgement = JudgeWriteAccess(facts);
    EXPECT_EQ(judgement.Trust, c.trust);
    EXPECT_EQ(judgement.Who, c.who);
  }
}

// A file that another user made. Under Wine: another Unix user owns it, which Wine reports as
// another SID (it knows only its own user).
TEST_F(WriteAccessFactsTest, AFileOfAnotherUserIsForeign) {
  const std::string unix = UnixPath(file_);
  if (unix.empty()) {
    ASSERT_TRUE(SetFileSecurity(file_, L"O:BU"));
  } else {
    ASSERT_TRUE(StartHostProgram("/bin/chown", L" 65534" + QuotedHostPath(unix)));
    ASSERT_TRUE(AwaitHost([this] { return Facts().Owner != Facts().CurrentUser; }));
  }
  const TWriteAccessFacts facts = Facts();
  const TWriteJudgement judgement = JudgeWriteAccess(facts);
  EXPECT_EQ(judgement.Trust, TWriteTrust::ForeignOwner) << Describe(facts);
  EXPECT_EQ(judgement.Who, facts.Owner);
  EXPECT_NE(facts.Owner, facts.CurrentUser);
}

TEST_F(WriteAccessFactsTest, AMissingFileCannotBeRead) {
  const TWriteAccessFacts facts = ReadWriteAccessFacts(Ansi(scratch_.Join(L"missing.ini")));
  EXPECT_EQ(facts.Error, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND)) << Describe(facts);
  EXPECT_EQ(JudgeWriteAccess(facts).Trust, TWriteTrust::Unreadable);
}

}  // namespace
