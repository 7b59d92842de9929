// Whether the mirror and the network folder overlap, told on real folders: by their texts, by their
// real locations behind links, and by the identity of the folders above them.
#include "fs/win/win_folder_overlap.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host_file_tools.h"
#include "support/win/host_alias.h"
#include "support/win/scratch_folder.h"
#include "text/win/ansi.h"

namespace {

using host_file_tools::TFolderLink;

std::wstring Upper(std::wstring text) {
  CharUpperW(text.data());
  return text;
}

std::wstring EnvironmentValue(const wchar_t* name) {
  wchar_t value[4096] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, 4096);
  return length > 0 && length < 4096 ? std::wstring(value, length) : std::wstring();
}

// A share "\\server\kvela" that leads to a folder of this machine, as "\\pc\c$" leads to "C:\".
// Under Wine a share is a link in the prefix's dosdevices\unc folder; empty Path() where it cannot
// be made.
class TShareOf {
public:
  explicit TShareOf(const std::wstring& folder) {
    const std::wstring prefix = EnvironmentValue(L"WINEPREFIX");
    if (prefix.empty() || prefix.front() != L'/') return;
    server_ = L"kvela-overlap-" + std::to_wstring(GetCurrentProcessId());
    serverFolder_ = L"Z:" + prefix + L"/dosdevices/unc/" + server_;
    for (wchar_t& c : serverFolder_)
      if (c == L'/') c = L'\\';
    (void)CreateDirectoryW((L"Z:" + prefix + L"\\dosdevices\\unc").c_str(), nullptr);
    if (!CreateDirectoryW(serverFolder_.c_str(), nullptr)) return;
    link_ = std::make_unique<TFolderLink>(serverFolder_ + L"\\kvela", folder);
    if (link_->IsMade()) path_ = L"\\\\" + server_ + L"\\kvela";
  }
  TShareOf(const TShareOf&) = delete;
  TShareOf& operator=(const TShareOf&) = delete;
  ~TShareOf() {
    link_.reset();
    if (!serverFolder_.empty()) RemoveDirectoryW(serverFolder_.c_str());
  }
  [[nodiscard]] const std::wstring& Path() const { return path_; }

private:
  std::wstring server_, serverFolder_, path_;
  std::unique_ptr<TFolderLink> link_;
};

constexpr const char* kLinkRequirement =
    "a folder link is needed (a junction, or a host symbolic link under Wine)";

// A workstation and a file server on one machine:
//   share\Kvela\Data            the network folder and a folder inside it
//   ws\Kvela\BIN\Nested         a plain client folder with its mirror
//   elsewhere                   a folder apart from both
// and links: BIN folders and client folders that lead into the share or elsewhere, and a folder
// that leads into the mirror.
class FoldersOverlapTest : public testing::Test {
protected:
  void SetUp() override {
    network_ = scratch_.MakeFolder(L"share\\Kvela");
    scratch_.MakeFolder(L"share\\Kvela\\Data");
    local_ = scratch_.MakeFolder(L"ws\\Kvela");
    scratch_.MakeFolder(L"ws\\Kvela\\BIN\\Nested");
    bin_ = local_ + L"\\BIN";
    elsewhere_ = scratch_.MakeFolder(L"elsewhere");
    for (const wchar_t* client : {L"binlink", L"rootlink", L"apart"}) scratch_.MakeFolder(std::wstring(client));
  }

  // Makes a link that lives as long as the test.
  std::wstring Link(const std::wstring& relative, const std::wstring& target) {
    links_.push_back(std::make_unique<TFolderLink>(scratch_.Join(relative), target));
    return links_.back()->IsMade() ? scratch_.Join(relative) : std::wstring();
  }

  ScratchFolder scratch_{L"kvela-overlap"};
  std::wstring network_, local_, bin_, elsewhere_;
  std::vector<std::unique_ptr<TFolderLink>> links_;
};

TEST_F(FoldersOverlapTest, RealFoldersAreComparedWhereverTheirNamesLead) {
  // Second names that no text comparison can match: the drive Z: mapping the host's root, and a share.
  const std::wstring localAlias = HostAliasOf(local_);
  ASSERT_FALSE(localAlias.empty()) << HostAliasRequirement;
  const std::wstring networkAlias = HostAliasOf(network_);
  ASSERT_FALSE(networkAlias.empty()) << HostAliasRequirement;
  const TShareOf share(local_);
  ASSERT_FALSE(share.Path().empty()) << "a share of a local folder is needed: Wine's dosdevices\\unc in the prefix, and "
                                     << kLinkRequirement;

  // BIN itself a link into the share; a client folder that is a link into the share, its BIN not
  // made yet; BIN a link to a folder apart; a folder that leads into the mirror.
  const std::wstring binIntoShare = Link(L"binlink\\BIN", network_ + L"\\Data");
  ASSERT_FALSE(binIntoShare.empty()) << kLinkRequirement;
  const std::wstring rootIntoShare = Link(L"rootlink\\Kvela", network_ + L"\\Data");
  ASSERT_FALSE(rootIntoShare.empty()) << kLinkRequirement;
  const std::wstring binApart = Link(L"apart\\BIN", elsewhere_);
  ASSERT_FALSE(binApart.empty()) << kLinkRequirement;
  const std::wstring intoMirror = Link(L"intomirror", bin_);
  ASSERT_FALSE(intoMirror.empty()) << kLinkRequirement;

  struct Case {
    const char* What;
    std::wstring Bin, Network;
    bool Overlap;
  };
  const std::vector<Case> cases = {
      {"folders apart", bin_, network_, false},
      {"one folder", bin_, bin_, true},
      {"the mirror inside the network folder", network_ + L"\\BIN", network_, true},
      {"the network folder inside the mirror", bin_, bin_ + L"\\Nested", true},
      {"a folder beside the mirror whose name begins alike", bin_, bin_ + L"2", false},
      {"another letter case and a trailing separator", bin_, Upper(bin_) + L"\\", true},
      {"the network folder is the client folder by another name", bin_, localAlias, true},
      {"the network folder is a share of the client folder", bin_, share.Path(), true},
      {"a share of the client folder, the mirror not made yet", local_ + L"\\NEWBIN", share.Path(), true},
      {"the network folder inside a share of the mirror", bin_, share.Path() + L"\\BIN\\Nested", true},
      {"the network folder by another name, apart from the mirror", bin_, networkAlias, false},
      {"BIN is a link into the share", binIntoShare, network_, true},
      {"BIN is a link into the share named by its alias", binIntoShare, networkAlias, true},
      {"the client folder is a link into the share, BIN not made yet", rootIntoShare + L"\\BIN", network_, true},
      {"a folder below the mirror's link into the share", binIntoShare + L"\\Sub", network_, true},
      {"BIN is a link to a folder apart", binApart, network_, false},
      {"the network folder is a link into the mirror", bin_, intoMirror, true},
      {"the network folder lies below a link into the mirror, not made yet", bin_, intoMirror + L"\\Missing", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoldersOverlap(c.Bin, c.Network), c.Overlap) << c.What << ": " << WideToAnsi(c.Bin) << " / "
                                                         << WideToAnsi(c.Network);
    EXPECT_EQ(FoldersOverlap(c.Network, c.Bin), c.Overlap) << c.What << ", the other way round";
  }
}

}  // namespace
