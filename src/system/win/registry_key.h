#pragma once
// Owner of an open registry key. Copying is deleted (a copy would close the key twice); moving hands
// the key over.
#include <windows.h>

#include <utility>

class TRegistryKey {
public:
  TRegistryKey() noexcept = default;
  explicit TRegistryKey(HKEY key) noexcept : Key(key) {}
  TRegistryKey(const TRegistryKey&) = delete;
  TRegistryKey& operator=(const TRegistryKey&) = delete;
  TRegistryKey(TRegistryKey&& other) noexcept : Key(other.release()) {}
  TRegistryKey& operator=(TRegistryKey&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~TRegistryKey() { reset(); }

  [[nodiscard]] bool valid() const noexcept { return Key != nullptr; }
  [[nodiscard]] HKEY get() const noexcept { return Key; }
  [[nodiscard]] HKEY release() noexcept { return std::exchange(Key, nullptr); }
  void reset(HKEY key = nullptr) noexcept {
    if (Key != nullptr) RegCloseKey(Key);
    Key = key;
  }
  // For the opening calls: closes what is held and receives the new key.
  [[nodiscard]] HKEY* put() noexcept {
    reset();
    return &Key;
  }

private:
  HKEY Key = nullptr;
};
