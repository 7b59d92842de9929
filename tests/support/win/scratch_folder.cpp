/*
 * Gives a test its own folder and deletes the whole tree when the owning object goes. Paths are
 * kept in their plain form and get the long-path prefix only at each Win32 call, so names handed
 * to programs stay ordinary while deep trees still work. The file helpers report failure through
 * their result, whereas creating folders throws.
 */
#include "support/win/scratch_folder.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

#include "support/wait.h"
#include "base/win/handles.h"

namespace {

std::wstring TemporaryFolder() {
  // With no buffer the call returns the size including the terminating null; the second call
  // returns the length without it. A length that reaches the size means the path grew in between
  // and was not written.
  const DWORD size = GetTempPathW(0, nullptr);
  if (size == 0) throw std::runtime_error("no temporary folder");
  std::wstring path(size, L'\0');
  const DWORD length = GetTempPathW(size, path.data());
  if (length == 0 || length >= size) throw std::runtime_error("no temporary folder");
  path.resize(length);
  // Short 8.3 parts would make the paths the programs report differ from ours.
  const DWORD longSize = GetLongPathNameW(path.c_str(), nullptr, 0);
  // If the long form cannot be had, the path stays as GetTempPathW gave it.
  if (longSize > 0) {
    std::wstring longPath(longSize, L'\0');
    const DWORD longLength = GetLongPathNameW(path.c_str(), longPath.data(), longSize);
    if (longLength > 0 && longLength < longSize) path.assign(longPath.c_str(), longLength);
  }
  if (!path.ends_with(L'\\')) path += L'\\';
  return path;
}

bool IsDotEntry(const wchar_t* name) {
  return (name[0] == L'.' && name[1] == L'\0') || (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

bool DeleteTreeLong(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // A path that is already gone counts as deleted; any other error means something may be left.
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  // DeleteFileW and RemoveDirectoryW refuse read-only entries, so the flag is cleared first.
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(path.c_str()) != FALSE;

  bool emptied = true;
  // A link to a folder carries the reparse attribute. Its entries are not listed, and
  // RemoveDirectoryW below takes away the link alone, leaving its target untouched.
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW entry{};
    const TFindHandle find(FindFirstFileW((path + L"\\*").c_str(), &entry));
    if (find.valid()) {
      do {
        // The recursive call stands left of the && so that one failure does not keep the remaining
        // entries from being deleted.
        if (!IsDotEntry(entry.cFileName)) emptied = DeleteTreeLong(path + L"\\" + entry.cFileName) && emptied;
      } while (FindNextFileW(find.get(), &entry));
    }
  }
  return RemoveDirectoryW(path.c_str()) != FALSE && emptied;
}

}  // namespace

// The prefix test comes first because a prefixed path also begins with two backslashes and would
// otherwise be taken for a share. "\\server\share" becomes "\\?\UNC\server\share". Windows does
// not normalise prefixed paths, so a full path must use backslashes throughout.
std::wstring LongPathForm(std::wstring_view path) {
  if (path.starts_with(L"\\\\?\\")) return std::wstring(path);
  if (path.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + std::wstring(path.substr(2));
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + std::wstring(path);
  return std::wstring(path);
}

ScratchFolder::ScratchFolder(std::wstring_view namePrefix) {
  static std::atomic<unsigned> counter{0};
  const std::wstring base = TemporaryFolder() + std::wstring(namePrefix) + L"-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The counter separates folders made by this process, even within one tick; the process id and
    // the tick count keep clear of other runs. A name looks like "kvela-test-1234-56789-1".
    std::wstring candidate = base + std::to_wstring(GetTickCount64() % 100000) + L"-" + std::to_wstring(++counter);
    if (CreateDirectoryW(LongPathForm(candidate).c_str(), nullptr)) {
      path_ = std::move(candidate);
      return;
    }
    // Only a taken name is worth another try; any other error would meet the next name too.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder() {
  if (!path_.empty()) (void)DeleteTree(path_);
}

// A moved-from string need not be empty, and a path left in the other object would make its
// destructor delete the folder now owned here. The exchange leaves it empty.
ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}

ScratchFolder& ScratchFolder::operator=(ScratchFolder&& other) noexcept {
  if (this != &other) {
    if (!path_.empty()) (void)DeleteTree(path_);
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

std::wstring ScratchFolder::Join(std::wstring_view relative) const { return path_ + L"\\" + std::wstring(relative); }

std::wstring ScratchFolder::MakeFolder(std::wstring_view relative) const {
  std::wstring path = path_;
  std::size_t start = 0;
  while (start <= relative.size()) {
    // Without a further backslash find gives npos, which min turns into the end of the text. For
    // "a\b" the parts are 0 to 1 and 2 to 3, then start is 4 and the loop ends. Empty parts, as
    // from a doubled or trailing backslash, are skipped, and an empty argument returns the scratch
    // folder itself.
    const std::size_t end = std::min(relative.find(L'\\', start), relative.size());
    if (end > start) {
      path += L"\\";
      path += relative.substr(start, end - start);
      if (!CreateDirectoryW(LongPathForm(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        throw std::runtime_error("cannot create a folder in the scratch folder");
      }
    }
    start = end + 1;
  }
  return path;
}

bool DeleteTree(const std::wstring& path) { return DeleteTreeLong(LongPathForm(path)); }

std::vector<std::wstring> FolderEntryNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry{};
  const TFindHandle find(FindFirstFileW((LongPathForm(folder) + L"\\*").c_str(), &entry));
  if (!find.valid()) return names;
  do {
    if (!IsDotEntry(entry.cFileName)) names.emplace_back(entry.cFileName);
  } while (FindNextFileW(find.get(), &entry));
  std::sort(names.begin(), names.end());
  return names;
}

bool WriteFileBytes(const std::wstring& path, std::string_view bytes) {
  const TKernelHandle file(CreateFileW(LongPathForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit length, so large data goes out in pieces of at most 1 GiB: 2.5 GiB
    // takes at least three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
  const TKernelHandle file(CreateFileW(LongPathForm(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) return std::nullopt;
    // A successful read of zero bytes marks the end of the file. A read error discards what was
    // gathered so far.
    if (read == 0) return bytes;
    bytes.append(buffer, read);
  }
}

TKernelHandle OpenWithoutSharing(const std::wstring& path) {
  return TKernelHandle(CreateFileW(LongPathForm(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WaitUntilReleased(const std::wstring& path, unsigned long timeoutMs) {
  bool released = false;
  (void)WaitUntil(
      [&] {
        const TKernelHandle file(CreateFileW(LongPathForm(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        released = static_cast<bool>(file);
        // Only a sharing violation is waited out. Another error, such as a missing file, ends the
        // wait at once with false.
        return released || GetLastError() != ERROR_SHARING_VIOLATION;
      },
      std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(50));
  return released;
}
