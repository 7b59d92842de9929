/*
 * Reroutes the program's import of WideCharToMultiByte to a function that refuses certain UTF-8
 * and UTF-7 arguments and hands the other calls on. The constructor finds the import slot in the
 * program's main module, keeps the old address and writes the new one; the destructor puts the old
 * one back. The old address is also kept in a pointer shared by the whole file, so a second
 * instance made while one is active stays inactive.
 */
#include "support/win/windows_conversion_rules.h"

#include <windows.h>

#include <cstring>

namespace {

using TWideToMultiByte = int(WINAPI*)(UINT, DWORD, LPCWCH, int, LPSTR, int, LPCCH, LPBOOL);
TWideToMultiByte original = nullptr;

// Resolves the aliases first, so that CP_ACP falls under the UTF-8 rules when the process code
// page is UTF-8.
UINT ActualCodePage(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP) return GetACP();
  if (codePage == CP_OEMCP) return GetOEMCP();
  return codePage;
}

int WINAPI WindowsWideToMultiByte(UINT codePage, DWORD flags, LPCWCH text, int length, LPSTR out, int outSize,
                                  LPCCH defaultChar, LPBOOL usedDefault) {
  const UINT actual = ActualCodePage(codePage);
  if (actual == CP_UTF8 && (flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if ((actual == CP_UTF8 || actual == CP_UTF7) && (defaultChar != nullptr || usedDefault != nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return original(codePage, flags, text, length, out, outSize, defaultChar, usedDefault);
}

// The import slot of kernel32's WideCharToMultiByte in the program's own module; null when none.
void** ImportSlot() {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return nullptr;
  for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name != 0; ++dll) {
    if (_stricmp(reinterpret_cast<const char*>(base + dll->Name), "kernel32.dll") != 0) continue;
    const DWORD namesAt = dll->OriginalFirstThunk != 0 ? dll->OriginalFirstThunk : dll->FirstThunk;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + namesAt);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    // The loader has overwritten the FirstThunk entries with function addresses, while
    // OriginalFirstThunk still leads to the names. Both arrays advance together, so the slot found
    // belongs to the name compared.
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal has no name record to read.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "WideCharToMultiByte") == 0)
        return reinterpret_cast<void**>(&slots->u1.Function);
    }
  }
  return nullptr;
}

bool Replace(void** slot, void* value) {
  DWORD old = 0;
  // The page of the import table may be read-only, so it is made writable for the one store and
  // then gets its old protection back.
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return false;
  *slot = value;
  DWORD ignored = 0;
  VirtualProtect(slot, sizeof *slot, old, &ignored);
  return true;
}

}  // namespace

TWindowsConversionRules::TWindowsConversionRules() {
  void** slot = ImportSlot();
  if (slot == nullptr || original != nullptr) return;
  original_ = *slot;
  // Set before the slot changes, because the replacement calls through this pointer as soon as it
  // can be reached.
  original = reinterpret_cast<TWideToMultiByte>(original_);
  if (!Replace(slot, reinterpret_cast<void*>(&WindowsWideToMultiByte))) {
    original = nullptr;
    return;
  }
  slot_ = slot;
}

TWindowsConversionRules::~TWindowsConversionRules() {
  // An inactive instance must not clear the pointer that the active one still uses.
  if (slot_ == nullptr) return;
  (void)Replace(slot_, original_);
  original = nullptr;
}
