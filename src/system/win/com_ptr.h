#pragma once
// Owner of one reference to a COM interface: released once, on every path out. Copying is deleted (a
// copy would release twice); moving hands the reference over.
#include <windows.h>
#include <unknwn.h>

#include <utility>

template <typename T>
class TComPtr {
public:
  TComPtr() noexcept = default;
  explicit TComPtr(T* pointer) noexcept : Pointer(pointer) {}
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  TComPtr(TComPtr&& other) noexcept : Pointer(other.release()) {}
  TComPtr& operator=(TComPtr&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~TComPtr() { reset(); }

  [[nodiscard]] explicit operator bool() const noexcept { return Pointer != nullptr; }
  [[nodiscard]] T* get() const noexcept { return Pointer; }
  T* operator->() const noexcept { return Pointer; }
  [[nodiscard]] T* release() noexcept { return std::exchange(Pointer, nullptr); }
  void reset(T* pointer = nullptr) noexcept {
    if (Pointer != nullptr) Pointer->Release();
    Pointer = pointer;
  }
  // For CoCreateInstance and QueryInterface: releases what is held and receives the new reference.
  [[nodiscard]] void** put_void() noexcept {
    reset();
    return reinterpret_cast<void**>(&Pointer);
  }

private:
  T* Pointer = nullptr;
};
