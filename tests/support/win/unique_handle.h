#pragma once
// Owner of a kernel handle (file, process, thread): closed once, on every path out of a test.
#include <windows.h>

#include <utility>

class UniqueHandle {
 public:
  UniqueHandle() noexcept = default;
  // Takes over the handle; INVALID_HANDLE_VALUE and null both mean "none".
  explicit UniqueHandle(HANDLE handle) noexcept : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }

  [[nodiscard]] explicit operator bool() const noexcept { return handle_ != nullptr; }
  [[nodiscard]] HANDLE Get() const noexcept { return handle_; }
  [[nodiscard]] HANDLE Release() noexcept { return std::exchange(handle_, nullptr); }
  void Reset() noexcept {
    if (handle_ != nullptr) CloseHandle(std::exchange(handle_, nullptr));
  }

 private:
  HANDLE handle_ = nullptr;
};
