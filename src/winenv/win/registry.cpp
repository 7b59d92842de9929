#include "winenv/win/registry.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "text/win/ansi.h"
#include "base/win/handles.h"

namespace {

// A value that keeps changing size is given up on after this many reads.
constexpr int kReadAttempts = 8;

bool IsStringType(DWORD type) noexcept { return type == REG_SZ || type == REG_EXPAND_SZ; }

// The string value's characters up to the first code 0; nothing when the value is missing, is not a
// string or cannot be read.
bool ReadStringValue(HKEY key, const std::wstring& name, std::wstring& text) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  if (!IsStringType(type)) return false;
  // Whole characters and one more, so that the buffer is never empty (an empty buffer would turn the read
  // into a size query); it only grows, so a value that changes between the calls fits on a later read.
  std::vector<wchar_t> buffer;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    buffer.resize(std::max<size_t>(buffer.size(), size_t{size} / sizeof(wchar_t) + 1));
    DWORD capacity = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    const LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(buffer.data()), &capacity);
    if (status == ERROR_MORE_DATA) {
      size = capacity;
      continue;
    }
    if (status != ERROR_SUCCESS || !IsStringType(type)) return false;
    // The stored data need not end in a code 0, nor stop at the first one.
    const std::wstring_view data(buffer.data(), std::min<size_t>(capacity / sizeof(wchar_t), buffer.size()));
    text.assign(data.substr(0, data.find(L'\0')));
    return true;
  }
  return false;
}

}  // namespace

std::string ReadRegistryText(HKEY root, const std::string& keyPath, const std::string& valueName,
                             const std::string& defaultText) {
  TRegistryKey key;
  if (RegOpenKeyExW(root, AnsiToWide(keyPath).c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return defaultText;
  std::wstring text;
  if (!ReadStringValue(key.get(), AnsiToWide(valueName), text)) return defaultText;
  return WideToAnsi(text);
}
