// KvelaClient.exe synchronising paths that strain the 8-bit world it comes from: paths longer than
// 240 characters (which the copy reaches through the "\\?\" form) and names outside code page 1250.
// A fault in either fails the run, and a failed run starts the ERP from the network every time.
// Checked by the exit code, the mirror's files and bytes, and the dates the run records.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "client_workstation.h"
#include "support/win/file_times.h"
#include "support/win/process_runner.h"
#include "support/win/program_paths.h"
#include "support/win/folder_tree.h"
#include "support/win/scratch_folder.h"
#include "support/win/test_text.h"

namespace {

class SyncRunPathsTest : public ClientWorkstationTest {
protected:
  SyncRunPathsTest() : ClientWorkstationTest(L"kvela-cesty") {}

  // A client whose last synchronisation was long ago, so that the next start synchronises.
  void WriteOutdatedIni() {
    ASSERT_TRUE(WriteFileBytes(local_ + L"\\KvelaClient.ini",
                               "[dirs]\r\nlocal=" + Ansi(local_) + "\r\nnetwork=" + Ansi(network_) +
                                   "\r\napp=KvelaGen.exe\r\n\r\n[dates]\r\nkvelaupdate=\r\ncheck=2020-01-01\r\n"));
  }

  // Runs the client as the batch file does; its exit code tells where the ERP is to start from.
  int Run() {
    RunningProcess process = StartProgram({exe_, {L"/useerrorlevel"}, local_});
    EXPECT_TRUE(process.Started()) << process.StartError();
    return ExitCodeOf(process, process.WaitForExit(120000));
  }

  // Synchronises twice: the first run mirrors, the second finds the mirror up to date. Both end
  // with a local start and record today's date.
  void ExpectMirroredTwice(const std::map<std::wstring, std::string>& mirror) {
    for (const char* run : {"first run", "second run"}) {
      SCOPED_TRACE(run);
      WriteOutdatedIni();
      EXPECT_EQ(Run(), 0) << "the run failed: the ERP would start from the network";
      EXPECT_EQ(TreeOf(bin_), mirror);
      const std::string ini = ReadFileBytes(local_ + L"\\KvelaClient.ini").value_or("<missing>");
      EXPECT_NE(ini.find("\r\ncheck=" + Today() + "\r\n"), std::string::npos) << ini;
    }
  }
};

TEST_F(SyncRunPathsTest, PathsLongerThan240Characters) {
  // One file whose network path has 250 characters, one far beyond MAX_PATH; the local paths are
  // longer still. The local copy of the deep one is outdated, and a long local path is surplus.
  const std::wstring level1 = std::wstring(100, L'a');
  const std::wstring deep = level1 + L"\\" + std::wstring(100, L'b') + L"\\" + std::wstring(60, L'č');
  const size_t nameLength = 250 - (network_.size() + 1 + level1.size() + 1);
  ASSERT_GT(nameLength, 8u) << "the scratch folder's path is too long for this case";
  const std::wstring name250 = std::wstring(nameLength - 4, L'f') + L".dat";
  scratch_.MakeFolder(L"síť\\Kvela\\" + deep);
  scratch_.MakeFolder(L"Účetní klient\\BIN\\" + deep);
  ASSERT_EQ((network_ + L"\\" + level1 + L"\\" + name250).size(), 250u);
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\" + level1 + L"\\" + name250, "250 znaků"));
  ASSERT_TRUE(WriteFileBytes(network_ + L"\\" + deep + L"\\hluboký.dat", "nový"));
  ASSERT_GT((bin_ + L"\\" + deep + L"\\hluboký.dat").size(), 300u);
  ASSERT_TRUE(WriteFileBytes(bin_ + L"\\" + deep + L"\\hluboký.dat", "starý obsah"));
  ASSERT_TRUE(SetWriteTime(bin_ + L"\\" + deep + L"\\hluboký.dat", 2020, 1, 2, 8, 0, 0));
  ASSERT_TRUE(WriteFileBytes(bin_ + L"\\" + deep + L"\\přebytečný.txt", "pryč"));

  const std::wstring b = level1 + L"\\" + std::wstring(100, L'b');
  ExpectMirroredTwice({{L"KvelaGen.exe", "MZ main"},
                       {level1, "<folder>"},
                       {level1 + L"\\" + name250, "250 znaků"},
                       {b, "<folder>"},
                       {deep, "<folder>"},
                       {deep + L"\\hluboký.dat", "nový"}});
}

TEST_F(SyncRunPathsTest, NamesOutsideCodePage1250) {
  // Greek, Cyrillic and Chinese letters have no place in code page 1250; α and β would both become
  // the same "?" there.
  scratch_.MakeFolder(L"síť\\Kvela\\中文");
  const std::map<std::wstring, std::string> network{
      {L"Ελληνικά.txt", "řecky"}, {L"Привет.txt", "rusky, nový"}, {L"中文\\数据.dat", "čínsky"},
      {L"α.txt", "alfa"},         {L"β.txt", "beta"},
  };
  for (const auto& [path, bytes] : network) ASSERT_TRUE(WriteFileBytes(network_ + L"\\" + path, bytes));
  // Locally an outdated copy of one of them.
  ASSERT_TRUE(WriteFileBytes(bin_ + L"\\Привет.txt", "rusky, starý"));
  ASSERT_TRUE(SetWriteTime(bin_ + L"\\Привет.txt", 2020, 1, 2, 8, 0, 0));

  std::map<std::wstring, std::string> mirror = network;
  mirror[L"KvelaGen.exe"] = "MZ main";
  mirror[L"中文"] = "<folder>";
  ExpectMirroredTwice(mirror);
}

// The delete list holds wide names: an 8-bit form would read "?.txt", a name no file can have, and
// the surplus file would stay in the mirror.
TEST_F(SyncRunPathsTest, SurplusFileNamedOutsideCodePage1250IsDeleted) {
  ASSERT_TRUE(WriteFileBytes(bin_ + L"\\Ω.txt", "přebytečný"));
  ExpectMirroredTwice({{L"KvelaGen.exe", "MZ main"}});
}

}  // namespace
