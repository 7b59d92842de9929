#pragma once
// Owners of platform handles, so that every early return and exception releases them. Copying is
// deleted (a copy would close the handle twice); moving hands the handle over.
#include <windows.h>

#include <utility>

// A handle from CreateFileW and its kin; INVALID_HANDLE_VALUE means none.
class TFileHandle {
public:
  TFileHandle() noexcept = default;
  explicit TFileHandle(HANDLE handle) noexcept : Handle(handle) {}
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  TFileHandle(TFileHandle&& other) noexcept : Handle(other.release()) {}
  TFileHandle& operator=(TFileHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~TFileHandle() { reset(); }

  [[nodiscard]] bool valid() const noexcept { return Handle != INVALID_HANDLE_VALUE && Handle != nullptr; }
  [[nodiscard]] HANDLE get() const noexcept { return Handle; }
  [[nodiscard]] HANDLE release() noexcept { return std::exchange(Handle, INVALID_HANDLE_VALUE); }
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) noexcept {
    if (valid()) CloseHandle(Handle);
    Handle = handle;
  }
  // Closes now and reports whether the platform accepted it (a failed close can lose written data).
  [[nodiscard]] bool close() noexcept {
    if (!valid()) return true;
    return CloseHandle(release()) != FALSE;
  }

private:
  HANDLE Handle = INVALID_HANDLE_VALUE;
};

// A directory listing from FindFirstFileExW.
class TFindHandle {
public:
  TFindHandle() noexcept = default;
  explicit TFindHandle(HANDLE handle) noexcept : Handle(handle) {}
  TFindHandle(const TFindHandle&) = delete;
  TFindHandle& operator=(const TFindHandle&) = delete;
  TFindHandle(TFindHandle&& other) noexcept : Handle(other.release()) {}
  TFindHandle& operator=(TFindHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~TFindHandle() { reset(); }

  [[nodiscard]] bool valid() const noexcept { return Handle != INVALID_HANDLE_VALUE && Handle != nullptr; }
  [[nodiscard]] HANDLE get() const noexcept { return Handle; }
  [[nodiscard]] HANDLE release() noexcept { return std::exchange(Handle, INVALID_HANDLE_VALUE); }
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) noexcept {
    if (valid()) FindClose(Handle);
    Handle = handle;
  }

private:
  HANDLE Handle = INVALID_HANDLE_VALUE;
};

// Memory the platform hands out with LocalAlloc (CommandLineToArgvW, FormatMessageW).
template <typename T>
class TLocalMemory {
public:
  TLocalMemory() noexcept = default;
  explicit TLocalMemory(T* memory) noexcept : Memory(memory) {}
  TLocalMemory(const TLocalMemory&) = delete;
  TLocalMemory& operator=(const TLocalMemory&) = delete;
  TLocalMemory(TLocalMemory&& other) noexcept : Memory(other.release()) {}
  TLocalMemory& operator=(TLocalMemory&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~TLocalMemory() { reset(); }

  [[nodiscard]] T* get() const noexcept { return Memory; }
  [[nodiscard]] T* release() noexcept { return std::exchange(Memory, nullptr); }
  void reset(T* memory = nullptr) noexcept {
    if (Memory != nullptr) LocalFree(Memory);
    Memory = memory;
  }

private:
  T* Memory = nullptr;
};
