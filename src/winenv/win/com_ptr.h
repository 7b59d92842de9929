#pragma once
// Owner of one reference to a COM interface: released once, on every path out. Copying is deleted (a
// copy would release twice); moving hands the reference over.
#include <windows.h>
#include <unknwn.h>

#include "base/win/handles.h"

template <typename T>
struct TComReferenceTraits {
  using THandle = T*;
  static THandle None() noexcept { return nullptr; }
  static bool Valid(THandle pointer) noexcept { return pointer != nullptr; }
  static bool Release(THandle pointer) noexcept {
    pointer->Release();
    return true;
  }
};

template <typename T>
class TComPtr : public TWinHandle<TComReferenceTraits<T>> {
public:
  using TWinHandle<TComReferenceTraits<T>>::TWinHandle;
  T* operator->() const noexcept { return this->get(); }
  // For CoCreateInstance and QueryInterface: releases what is held and receives the new reference.
  [[nodiscard]] void** put_void() noexcept { return reinterpret_cast<void**>(this->put()); }
};
