#include "winenv/win/shell_links.h"

#include <windows.h>
#include <cguid.h>
#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/win/scratch_folder.h"
#include "base/exception.h"
#include "text/win/ansi.h"

namespace {

using namespace std::string_literals;

// The first bytes of every shell link file: the header size and the shell link class.
const std::string kLinkHeader =
    "\x4C\x00\x00\x00\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46"s;

bool IsShellLinkFile(const std::wstring& path) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  return bytes && bytes->compare(0, kLinkHeader.size(), kLinkHeader) == 0;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Runs the work on a thread of its own, so that the thread's COM state is known: none, or the one the
// work sets up.
void OnNewThread(const std::function<void()>& work) {
  std::thread thread(work);
  thread.join();
}

// What CoInitializeEx for the multithreaded apartment says on this thread (and undoes it again):
// S_OK on a thread without COM, S_FALSE on one already in that apartment, RPC_E_CHANGED_MODE on one in
// a single-threaded apartment.
HRESULT ProbeComState() {
  const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(result)) CoUninitialize();
  return result;
}

class ShortcutTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(GetACP(), 1250u) << "the Czech names are in code page 1250"; }

  std::string Ansi(const std::wstring& relative) const { return WideToAnsi(Scratch.Join(relative)); }

  // A shortcut to a program inside the scratch folder, as the installation makes them.
  std::string Make(const std::string& linkPath) const {
    return CreateShortcut(Ansi(L"Klient\\KvelaClient.cmd"), linkPath, "/edit", "Popis", Ansi(L"Klient"),
                          Ansi(L"Klient\\KvelaClient.exe"));
  }

  ScratchFolder Scratch;
};

TEST_F(ShortcutTest, FileNameFromLinkPathAndTarget) {
  Scratch.MakeFolder(L"Klient");
  Scratch.MakeFolder(L"Plocha u\u017Eivatele");
  Scratch.MakeFolder(L"verze 1.2");
  struct Case {
    std::wstring linkPath;  // inside the scratch folder
    std::wstring written;
  };
  const std::vector<Case> cases = {
      // An existing folder gets the target's bare name.
      {L"Plocha u\u017Eivatele", L"Plocha u\u017Eivatele\\KvelaClient.lnk"},
      {L"Klient\\", L"Klient\\KvelaClient.lnk"},
      // Any other extension, or none, becomes ".lnk".
      {L"Klient\\Spu\u0161t\u011Bn\u00ED Kvely.cmd", L"Klient\\Spu\u0161t\u011Bn\u00ED Kvely.lnk"},
      {L"Plocha u\u017Eivatele\\Kvela ze s\u00EDt\u011B", L"Plocha u\u017Eivatele\\Kvela ze s\u00EDt\u011B.lnk"},
      {L"verze 1.2\\Kvela", L"verze 1.2\\Kvela.lnk"},
      {L"Klient\\\u00DA\u010Detnictv\u00ED.LNK", L"Klient\\\u00DA\u010Detnictv\u00ED.lnk"},
      {L"Klient\\KvelaLan.lnk", L"Klient\\KvelaLan.lnk"},
  };
  for (const Case& c : cases) {
    const std::string result = Make(Ansi(c.linkPath));
    EXPECT_EQ(result, Ansi(c.written)) << WideToUtf8(c.linkPath);
    EXPECT_TRUE(IsShellLinkFile(Scratch.Join(c.written))) << WideToUtf8(c.written);
  }
  // Nothing else was written; in particular no file under the link path as given.
  EXPECT_EQ(FolderEntryNames(Scratch.Join(L"Klient")),
            (std::vector<std::wstring>{L"KvelaClient.lnk", L"KvelaLan.lnk", L"Spu\u0161t\u011Bn\u00ED Kvely.lnk",
                                       L"\u00DA\u010Detnictv\u00ED.lnk"}));
  EXPECT_FALSE(IsFolder(Scratch.Join(L"Klient\\KvelaClient.lnk")));
}

TEST_F(ShortcutTest, ReplacesAnExistingFile) {
  Scratch.MakeFolder(L"Klient");
  ASSERT_TRUE(WriteFileBytes(Scratch.Join(L"Kvela.lnk"), "star\xFD obsah"));
  EXPECT_EQ(Make(Ansi(L"Kvela.cmd")), Ansi(L"Kvela.lnk"));
  EXPECT_TRUE(IsShellLinkFile(Scratch.Join(L"Kvela.lnk")));
}

TEST_F(ShortcutTest, UnsavedShortcutGivesEmptyResult) {
  // No such folder: nothing is written.
  EXPECT_EQ(Make(Ansi(L"Chyb\u00ED\\Kvela.lnk")), "");
  EXPECT_FALSE(IsFolder(Scratch.Join(L"Chyb\u00ED")));

  // An older shortcut that cannot be replaced stays, and is not taken for the new one.
  const std::wstring locked = Scratch.Join(L"Zam\u010Den\u00FD.lnk");
  ASSERT_TRUE(WriteFileBytes(locked, "p\xF9vodn\xED"));
  {
    const TKernelHandle holder = OpenWithoutSharing(locked);
    ASSERT_TRUE(holder);
    EXPECT_EQ(Make(WideToAnsi(locked)), "");
  }
  EXPECT_EQ(ReadFileBytes(locked), "p\xF9vodn\xED");
}

TEST_F(ShortcutTest, EmptyOptionalTexts) {
  const std::string result = CreateShortcut(Ansi(L"program.exe"), Ansi(L"Bez popisu"), "", "", "", "");
  EXPECT_EQ(result, Ansi(L"Bez popisu.lnk"));
  EXPECT_TRUE(IsShellLinkFile(Scratch.Join(L"Bez popisu.lnk")));
}

// Whatever COM state the calling thread has, it has the same one after the call.
TEST_F(ShortcutTest, LeavesTheThreadsComStateAsItWas) {
  Scratch.MakeFolder(L"Klient");
  OnNewThread([&] {
    EXPECT_EQ(Make(Ansi(L"bez COM.lnk")), Ansi(L"bez COM.lnk"));
    EXPECT_EQ(ProbeComState(), S_OK) << "COM left initialised";
  });
  OnNewThread([&] {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(Make(Ansi(L"v STA.lnk")), Ansi(L"v STA.lnk"));
    CoUninitialize();
    EXPECT_EQ(ProbeComState(), S_OK) << "the caller's own initialisation was not balanced";
  });
  OnNewThread([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(Make(Ansi(L"v MTA.lnk")), Ansi(L"v MTA.lnk"));
    EXPECT_EQ(ProbeComState(), S_FALSE) << "the caller's multithreaded apartment was taken away";
    CoUninitialize();
  });
}

TEST_F(ShortcutTest, LinkObjectThatCannotServeThrowsAfterReleasingCom) {
  // {7C0E5F3A-2B1D-4E8F-9A6B-3C5D7E9F1A2B}: registered nowhere.
  const CLSID unregistered = {0x7c0e5f3a, 0x2b1d, 0x4e8f, {0x9a, 0x6b, 0x3c, 0x5d, 0x7e, 0x9f, 0x1a, 0x2b}};
  struct Case {
    const CLSID* linkClass;
    const char* code;
  };
  // The global interface table exists in every COM, but it is no shell link.
  const std::vector<Case> cases = {{&unregistered, "0x80040154"}, {&CLSID_StdGlobalInterfaceTable, "0x80004002"}};
  for (const Case& c : cases) {
    OnNewThread([&] {
      try {
        (void)CreateShortcutOfClass(*c.linkClass, Ansi(L"program.exe"), Ansi(L"Nevznikne.lnk"), "", "", "", "");
        ADD_FAILURE() << "no error for " << c.code;
      } catch (const Exception& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(c.code), std::string::npos) << message;
        EXPECT_GT(message.size(), std::string(c.code).size() + 3) << "no text of the error: " << message;
      }
      EXPECT_EQ(ProbeComState(), S_OK) << "COM left initialised after the error";
    });
  }
  EXPECT_TRUE(FolderEntryNames(Scratch.Path()).empty());
}

TEST(DesktopFolder, IsTheRegistrysShellFolderAndExists) {
  wchar_t value[MAX_PATH * 2] = {};
  DWORD size = sizeof value;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                         L"Desktop", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value, &size),
            ERROR_SUCCESS);
  const std::string desktop = GetDesktopFolder();
  EXPECT_EQ(desktop, WideToAnsi(value));
  EXPECT_TRUE(IsFolder(AnsiToWide(desktop))) << desktop;
  // The private prefix's own folder (drive C:), never a link into the home folder of the machine.
  EXPECT_EQ(_strnicmp(desktop.c_str(), "C:\\users\\", 9), 0) << desktop;
}

// Not a test of its own: tests/winenv/win/shortcut_lnkinfo_check.sh runs it to have shortcuts made that
// it then reads with an independent reader. It passes the texts in environment variables and gets the
// result, as UTF-8, in a file.
std::optional<std::wstring> Variable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::wstring>(L"");
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length);
  return value;
}

TEST(ShortcutWriter, DISABLED_WritesTheShortcutTheEnvironmentDescribes) {
  const auto text = [](const wchar_t* name) { return WideToAnsi(Variable(name).value_or(L"")); };
  const std::optional<std::wstring> resultFile = Variable(L"KVELA_SHORTCUT_RESULT");
  ASSERT_TRUE(resultFile) << "started by shortcut_lnkinfo_check.sh";
  const std::string result =
      CreateShortcut(text(L"KVELA_SHORTCUT_TARGET"), text(L"KVELA_SHORTCUT_LINK"), text(L"KVELA_SHORTCUT_ARGUMENTS"),
                     text(L"KVELA_SHORTCUT_DESCRIPTION"), text(L"KVELA_SHORTCUT_WORKING_FOLDER"),
                     text(L"KVELA_SHORTCUT_ICON"));
  ASSERT_TRUE(WriteFileBytes(*resultFile, WideToUtf8(AnsiToWide(result))));
}

}  // namespace
