#include "winenv/win/registry_values.h"

#include <algorithm>

#include "text/win/ansi.h"
#include "base/win/handles.h"

namespace {

// A value or key that keeps changing size is given up on after this many attempts.
constexpr int kReadAttempts = 8;
// Longer than any registry name (value names: 16,383 characters).
constexpr DWORD kMaxNameBuffer = 32'768;

enum class TListing { Subkeys, Values };

bool ListNames(HKEY key, TListing what, std::vector<std::string>& names) {
  names.clear();
  DWORD maxSubkey = 0;
  DWORD maxValue = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &maxSubkey, nullptr, nullptr, &maxValue, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  std::wstring buffer(std::max<DWORD>(what == TListing::Subkeys ? maxSubkey : maxValue, 255) + 1, L'\0');
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(buffer.size());
    const LSTATUS status =
        what == TListing::Subkeys
            ? RegEnumKeyExW(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr)
            : RegEnumValueW(key, index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) return true;
    if (status == ERROR_MORE_DATA && buffer.size() < kMaxNameBuffer) {
      // A longer name came in since the key was asked for its longest one.
      buffer.resize(std::min<size_t>(buffer.size() * 2, kMaxNameBuffer));
      continue;
    }
    if (status != ERROR_SUCCESS) return false;
    names.push_back(WideToAnsi(std::wstring_view(buffer.data(), length)));
    ++index;
  }
}

}  // namespace

std::optional<TRegistryData> ReadRegistryData(HKEY key, const std::wstring& name) {
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  TRegistryData data;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    // One byte more than asked for, so that the buffer is never empty (an empty one would turn the
    // read into a size query).
    data.Bytes.resize(std::max<size_t>(data.Bytes.size(), size_t{size} + 1));
    DWORD capacity = static_cast<DWORD>(data.Bytes.size());
    const LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &data.Type,
                                            reinterpret_cast<BYTE*>(data.Bytes.data()), &capacity);
    if (status == ERROR_MORE_DATA) {
      size = capacity;
      continue;
    }
    if (status != ERROR_SUCCESS) return std::nullopt;
    data.Bytes.resize(capacity);
    return data;
  }
  return std::nullopt;
}

bool ListRegistrySubkeys(HKEY key, std::vector<std::string>& names) { return ListNames(key, TListing::Subkeys, names); }

bool ListRegistryValueNames(HKEY key, std::vector<std::string>& names) {
  return ListNames(key, TListing::Values, names);
}
