/*
 * Looks up one registry value from a single path string: the path is split at its last backslash,
 * both halves are widened, and the subkey is opened for reading before the value is queried.
 */
#include "support/win/registry_probe.h"

#include "text/win/ansi.h"
#include "base/win/handles.h"
#include "winenv/win/registry_values.h"

namespace {

// Splits a path into the subkey before its last backslash and the value name after it.
void SplitValuePath(const std::string& path, std::wstring& subkey, std::wstring& name) {
  const size_t slash = path.rfind('\\');
  // Without a backslash the subkey is empty, and RegOpenKeyExW then opens the root itself.
  if (slash == std::string::npos) {
    subkey.clear();
    name = AnsiToWide(path);
    return;
  }
  subkey = AnsiToWide(std::string_view(path).substr(0, slash));
  name = AnsiToWide(std::string_view(path).substr(slash + 1));
}

}  // namespace

std::optional<std::string> ReadRegistryValue(HKEY root, const std::string& path, DWORD type) {
  std::wstring subkey;
  std::wstring name;
  SplitValuePath(path, subkey, name);
  TRegistryKey key;
  if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return std::nullopt;
  std::optional<TRegistryData> data = ReadRegistryData(key.get(), name);
  if (!data || data->Type != type) return std::nullopt;
  return std::move(data->Bytes);
}

bool RegistryValueExists(HKEY root, const std::string& path) {
  std::wstring subkey;
  std::wstring name;
  SplitValuePath(path, subkey, name);
  TRegistryKey key;
  if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return false;
  // With no buffers passed, the call reports only whether the value is there, so its size and type
  // cannot make it fail.
  return RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}
