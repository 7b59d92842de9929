#pragma once
// One owner for every kind of platform handle, so that every early return and exception releases it.
// A kind is described by a small traits type: the handle's type, the value that means "none", which
// values are valid, and how it is released. Copying is deleted (a copy would release the handle twice);
// moving hands the handle over and leaves the source holding none, so that it releases nothing.
#include <windows.h>
#include <bcrypt.h>
#include <objbase.h>

#include <utility>

template <typename Traits>
class TWinHandle {
public:
  using THandle = typename Traits::THandle;

  TWinHandle() noexcept = default;
  explicit TWinHandle(THandle handle) noexcept : Handle(handle) {}
  TWinHandle(const TWinHandle&) = delete;
  TWinHandle& operator=(const TWinHandle&) = delete;
  TWinHandle(TWinHandle&& other) noexcept : Handle(other.release()) {}
  TWinHandle& operator=(TWinHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~TWinHandle() { reset(); }

  [[nodiscard]] bool valid() const noexcept { return Traits::Valid(Handle); }
  [[nodiscard]] explicit operator bool() const noexcept { return valid(); }
  [[nodiscard]] THandle get() const noexcept { return Handle; }
  [[nodiscard]] THandle release() noexcept { return std::exchange(Handle, Traits::None()); }
  void reset(THandle handle = Traits::None()) noexcept {
    if (valid()) Traits::Release(Handle);
    Handle = handle;
  }
  // Releases now and reports whether the platform accepted it (a failed close can lose written data).
  [[nodiscard]] bool close() noexcept {
    if (!valid()) return true;
    return Traits::Release(release());
  }
  // For the opening calls that return the handle through a pointer: releases what is held first.
  [[nodiscard]] THandle* put() noexcept {
    reset();
    return &Handle;
  }

private:
  THandle Handle = Traits::None();
};

// Kernel objects from CreateFileW, CreateMutexW, CreateProcessW and their kin. The calls disagree on
// what "none" is (CreateFileW gives INVALID_HANDLE_VALUE, the others null), so both count as none.
struct TKernelHandleTraits {
  using THandle = HANDLE;
  static THandle None() noexcept { return INVALID_HANDLE_VALUE; }
  static bool Valid(THandle handle) noexcept { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
  static bool Release(THandle handle) noexcept { return CloseHandle(handle) != FALSE; }
};
using TKernelHandle = TWinHandle<TKernelHandleTraits>;

// A directory listing from FindFirstFileExW.
struct TFindHandleTraits {
  using THandle = HANDLE;
  static THandle None() noexcept { return INVALID_HANDLE_VALUE; }
  static bool Valid(THandle handle) noexcept { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
  static bool Release(THandle handle) noexcept { return FindClose(handle) != FALSE; }
};
using TFindHandle = TWinHandle<TFindHandleTraits>;

// An open registry key (never one of the predefined roots, which are not closed).
struct TRegistryKeyTraits {
  using THandle = HKEY;
  static THandle None() noexcept { return nullptr; }
  static bool Valid(THandle key) noexcept { return key != nullptr; }
  static bool Release(THandle key) noexcept { return RegCloseKey(key) == ERROR_SUCCESS; }
};
using TRegistryKey = TWinHandle<TRegistryKeyTraits>;

// A GDI object this program created (font, bitmap, brush); never a stock object.
template <typename T>
struct TGdiObjectTraits {
  using THandle = T;
  static THandle None() noexcept { return nullptr; }
  static bool Valid(THandle object) noexcept { return object != nullptr; }
  static bool Release(THandle object) noexcept { return DeleteObject(object) != FALSE; }
};
using TFontHandle = TWinHandle<TGdiObjectTraits<HFONT>>;
using TBitmapHandle = TWinHandle<TGdiObjectTraits<HBITMAP>>;

// Memory the platform hands out with LocalAlloc (CommandLineToArgvW, FormatMessageW).
template <typename T>
struct TLocalMemoryTraits {
  using THandle = T*;
  static THandle None() noexcept { return nullptr; }
  static bool Valid(THandle memory) noexcept { return memory != nullptr; }
  static bool Release(THandle memory) noexcept { return LocalFree(memory) == nullptr; }
};
template <typename T>
using TLocalMemory = TWinHandle<TLocalMemoryTraits<T>>;

// A device context from GetDC: ReleaseDC needs the window it came from, so the handle holds both.
struct TWindowDcTraits {
  struct THandle {
    HWND Window;
    HDC Dc;
  };
  static THandle None() noexcept { return THandle{nullptr, nullptr}; }
  static bool Valid(THandle handle) noexcept { return handle.Dc != nullptr; }
  static bool Release(THandle handle) noexcept { return ReleaseDC(handle.Window, handle.Dc) == 1; }
};

// The device context of a window, or of the screen for a null window.
class TWindowDc : public TWinHandle<TWindowDcTraits> {
public:
  explicit TWindowDc(HWND window) noexcept : TWinHandle(THandle{window, GetDC(window)}) {}
  [[nodiscard]] HDC dc() const noexcept { return get().Dc; }
};

// Memory the platform hands out with CoTaskMemAlloc (SHBrowseForFolderW's item list, shell strings).
template <typename T>
struct TCoTaskMemoryTraits {
  using THandle = T*;
  static THandle None() noexcept { return nullptr; }
  static bool Valid(THandle memory) noexcept { return memory != nullptr; }
  static bool Release(THandle memory) noexcept {
    CoTaskMemFree(memory);
    return true;
  }
};
template <typename T>
using TCoTaskMemory = TWinHandle<TCoTaskMemoryTraits<T>>;

// The CNG handles (bcrypt.dll). All three are the same pointer type, so each kind has its own traits.
struct TCngAlgorithmTraits {
  using THandle = BCRYPT_ALG_HANDLE;
  static THandle None() noexcept { return nullptr; }
  static bool Valid(THandle handle) noexcept { return handle != nullptr; }
  static bool Release(THandle handle) noexcept { return BCryptCloseAlgorithmProvider(handle, 0) >= 0; }
};
using TCngAlgorithm = TWinHandle<TCngAlgorithmTraits>;

struct TCngKeyTraits {
  using THandle = BCRYPT_KEY_HANDLE;
  static THandle None() noexcept { return nullptr; }
  static bool Valid(THandle handle) noexcept { return handle != nullptr; }
  static bool Release(THandle handle) noexcept { return BCryptDestroyKey(handle) >= 0; }
};
using TCngKey = TWinHandle<TCngKeyTraits>;

struct TCngHashTraits {
  using THandle = BCRYPT_HASH_HANDLE;
  static THandle None() noexcept { return nullptr; }
  static bool Valid(THandle handle) noexcept { return handle != nullptr; }
  static bool Release(THandle handle) noexcept { return BCryptDestroyHash(handle) >= 0; }
};
using TCngHash = TWinHandle<TCngHashTraits>;
