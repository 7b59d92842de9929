/*
 * Gathers what the running system says about itself, for the classification to turn into a version
 * code. QueryWindowsVersionFacts drives the rest: the version query comes first, and its platform
 * id decides which further source is read, the kernel file's version on 9x or the registry's
 * product type on NT. From major version 6 on, the number ntdll reports takes the place of the
 * queried one. A look-up that fails ends in a neutral value (nullopt, 0, an empty path or default
 * facts) that the later steps accept.
 */
#include "winenv/win/windows_version_facts.h"

#include <windows.h>
#include <winver.h>

#include <string>
#include <utility>
#include <vector>

#include "text/win/ansi.h"
#include "winenv/win/registry.h"

namespace {

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
using GetFileVersionInfoSizeFunction = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
using GetFileVersionInfoFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
using VerQueryValueFunction = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

// A library loaded for a few look-ups; freed on every path out.
class TLoadedLibrary {
public:
  // A failed load leaves Module null. LookUp answers null for that, so users need to test only the
  // functions they get.
  explicit TLoadedLibrary(const wchar_t* name) noexcept : Module(LoadLibraryW(name)) {}
  // A copy would free the same module twice and so drop a reference that belongs to someone else.
  TLoadedLibrary(const TLoadedLibrary&) = delete;
  TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;
  ~TLoadedLibrary() {
    if (Module != nullptr) FreeLibrary(Module);
  }
  [[nodiscard]] HMODULE get() const noexcept { return Module; }

private:
  HMODULE Module;
};

// The returned pointer is valid only while the module stays loaded. It is null when the module or
// the name is missing.
template <typename Function>
Function LookUp(HMODULE module, const char* name) noexcept {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The platform's own version query; newer systems lower what it reports to programs that do not
// declare themselves for them, which is why KernelReportedVersion exists.
bool QueryVersion(OSVERSIONINFOW& info) noexcept {
  info = OSVERSIONINFOW{};
  // The size must be set before the call, which uses it to tell which structure it was given.
  info.dwOSVersionInfoSize = sizeof info;
#ifdef _MSC_VER
#pragma warning(suppress : 4996)
#endif
  return GetVersionExW(&info) != FALSE;
}

std::wstring ModulePath(HMODULE module) {
  std::vector<wchar_t> buffer(32768);
  const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
  // A path that does not fit is cut and reported with the buffer's full size, so a length equal to
  // the size counts as a failure too.
  if (length == 0 || length >= buffer.size()) return std::wstring();
  return std::wstring(buffer.data(), length);
}

TWindowsPlatform PlatformOf(DWORD platformId) noexcept {
  if (platformId == VER_PLATFORM_WIN32_WINDOWS) return TWindowsPlatform::Windows9x;
  if (platformId == VER_PLATFORM_WIN32_NT) return TWindowsPlatform::NT;
  return TWindowsPlatform::Other;
}

}  // namespace

// GetModuleHandleW adds no reference, and ntdll stays mapped for the life of the process, so
// nothing is freed here.
std::optional<TWindowsVersionNumber> KernelReportedVersion() noexcept {
  const auto rtlGetVersion = LookUp<RtlGetVersionFunction>(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
  if (rtlGetVersion == nullptr) return std::nullopt;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (rtlGetVersion(&info) < 0) return std::nullopt;  // a failing NTSTATUS
  return TWindowsVersionNumber{info.dwMajorVersion, info.dwMinorVersion};
}

uint32_t KernelFileVersion() noexcept {
  try {
    const std::wstring path = ModulePath(GetModuleHandleW(L"kernel32.dll"));
    if (path.empty()) return 0;
    // Loaded only here: the only reader is the Windows 9x classification.
    const TLoadedLibrary versionLibrary(L"version.dll");
    // The three pointers lead into versionLibrary, which therefore has to outlive their last call
    // below.
    const auto infoSize = LookUp<GetFileVersionInfoSizeFunction>(versionLibrary.get(), "GetFileVersionInfoSizeW");
    const auto info = LookUp<GetFileVersionInfoFunction>(versionLibrary.get(), "GetFileVersionInfoW");
    const auto queryValue = LookUp<VerQueryValueFunction>(versionLibrary.get(), "VerQueryValueW");
    if (infoSize == nullptr || info == nullptr || queryValue == nullptr) return 0;
    DWORD unused = 0;
    const DWORD size = infoSize(path.c_str(), &unused);
    if (size == 0) return 0;
    std::vector<unsigned char> data(size);
    if (!info(path.c_str(), 0, size, data.data())) return 0;
    void* fixed = nullptr;
    UINT fixedSize = 0;
    // The root block "\\" is the fixed file information. The pointer returned for it leads into
    // data, so data must live until the version has been read.
    if (!queryValue(data.data(), L"\\", &fixed, &fixedSize) || fixed == nullptr ||
        fixedSize < sizeof(VS_FIXEDFILEINFO))
      return 0;
    const auto* fixedInfo = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    if (fixedInfo->dwSignature != VS_FFI_SIGNATURE) return 0;
    // The upper half is the major and the lower half the minor version: 4.90 gives 4 * 65536 + 90
    // = 262234, the value of kWindowsMEKernelVersion.
    return fixedInfo->dwFileVersionMS;
  } catch (...) {
    // The path and the buffers can run out of memory, and an exception leaving a noexcept function
    // would end the program.
    return 0;
  }
}

bool IsServerSystem() {
  return IsServerProductType(ReadRegistryText(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\ProductOptions",
                                               "ProductType", ""));
}

TWindowsVersionFacts QueryWindowsVersionFacts() {
  TWindowsVersionFacts facts;
  OSVERSIONINFOW info;
  // The default facts carry the platform Other, which is classified as wvUnknown.
  if (!QueryVersion(info)) return facts;
  facts.Platform = PlatformOf(info.dwPlatformId);
  facts.ServiceText = WideToAnsi(info.szCSDVersion);
  const TWindowsVersionNumber queried{info.dwMajorVersion, info.dwMinorVersion};
  // Below 6 ntdll is not asked at all. From 6 on, a queried 6.2 with a reported 10.0 becomes 10.0,
  // while a failed report keeps 6.2.
  facts.Version = queried.Major >= 6 ? TrueWindowsVersion(queried, KernelReportedVersion()) : queried;
  if (facts.Platform == TWindowsPlatform::Windows9x) facts.KernelFileVersion = KernelFileVersion();
  if (facts.Platform == TWindowsPlatform::NT) facts.Server = IsServerSystem();
  return facts;
}
