#include "fs/win/is_folder.h"
#include "winenv/win/shell_links.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <cstdio>

#include "base/exception.h"
#include "paths/long_path.h"
#include "paths/paths.h"
#include "text/win/ansi.h"
#include "winenv/win/com_init.h"
#include "winenv/win/com_ptr.h"
#include "base/win/handles.h"
#include "paths/win/platform_path.h"
#include "winenv/win/windows_version.h"
#include "winenv/windows_version.h"

namespace {

// The second icon of the icon file; the first is the program's plain icon.
constexpr int kShortcutIconIndex = 1;

// The platform's text for the COM error and its code, e.g. "Class not registered (0x80040154)".
std::string ComErrorMessage(HRESULT error) {
  char code[32];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(error));
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const TLocalMemory<wchar_t> owned(text);
  std::wstring message(owned.get() != nullptr ? owned.get() : L"", length);
  while (!message.empty() && (message.back() <= L' ' || message.back() == L'.')) message.pop_back();
  if (message.empty()) return std::string("COM error ") + code;
  return WideToAnsi(message) + " (" + code + ")";
}

void CheckCom(HRESULT result) {
  if (FAILED(result)) throw Exception(ComErrorMessage(result));
}

// The existence tests of the file toolkit (a folder with one trailing "\" ignored; any entry), kept
// here because this layer sits below it.
bool IsExistingFolder(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.empty()) return false;
  return IsFolderAt(PlatformPath(path));
}

bool IsExistingEntry(const std::wstring& path) {
  return !path.empty() && GetFileAttributesW(LongPathW(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The shortcut file's name: a folder gets the target's bare name, and the extension is always ".lnk".
std::string ShortcutFileName(const std::string& target, const std::string& linkPath) {
  std::string fileName = linkPath;
  if (IsExistingFolder(linkPath)) fileName = AddBackslash(linkPath) + ExtractBareName(target) + ".lnk";
  return ChangeExt(fileName, "lnk");
}

}  // namespace

std::string WindowsCurrentVersionKey() { return CurrentVersionKeyFor(WindowsVersionClass()); }

std::string GetDesktopFolder() {
  return ReadRegistryText(HKEY_CURRENT_USER, WindowsCurrentVersionKey() + "\\Explorer\\Shell Folders", "Desktop", "");
}

std::string CreateShortcut(const std::string& target, const std::string& linkPath, const std::string& arguments,
                           const std::string& description, const std::string& workingFolder,
                           const std::string& iconFile) {
  return CreateShortcutOfClass(CLSID_ShellLink, target, linkPath, arguments, description, workingFolder, iconFile);
}

std::string CreateShortcutOfClass(const CLSID& linkClass, const std::string& target, const std::string& linkPath,
                                  const std::string& arguments, const std::string& description,
                                  const std::string& workingFolder, const std::string& iconFile) {
  // Declared first so that it ends last: the interfaces are released before COM goes, also on an error.
  const TComInit com;
  TComPtr<IShellLinkA> link;
  CheckCom(CoCreateInstance(linkClass, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.put_void()));
  TComPtr<IPersistFile> file;
  CheckCom(link->QueryInterface(IID_IPersistFile, file.put_void()));

  // A setting the link refuses shows in the saved file, not here; the file is what counts.
  (void)link->SetPath(target.c_str());
  (void)link->SetArguments(arguments.c_str());
  (void)link->SetDescription(description.c_str());
  (void)link->SetIconLocation(iconFile.c_str(), kShortcutIconIndex);
  (void)link->SetWorkingDirectory(workingFolder.c_str());

  const std::string fileName = ShortcutFileName(target, linkPath);
  const std::wstring wideName = AnsiToWide(fileName);
  // A failed save can leave an older file of that name behind, which is not the shortcut asked for.
  const HRESULT saved = file->Save(wideName.c_str(), FALSE);
  return SUCCEEDED(saved) && IsExistingEntry(wideName) ? fileName : std::string();
}
