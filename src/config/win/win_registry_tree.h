#pragma once
// The registry backend's view of one registry key (IRegistryTree over Win32).
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "config/registry_tree.h"

class TWinRegistryTree final : public IRegistryTree {
public:
  // The key path under the root (HKEY_CURRENT_USER, ...), 8-bit in the ANSI code page.
  TWinRegistryTree(HKEY root, std::string keyPath);

  bool ListSections(std::vector<std::string>& names) override;
  bool ReadValues(std::string_view section, std::vector<TRegistryEntry>& values) override;
  bool CreateSection(std::string_view section) override;
  bool WriteValue(std::string_view section, std::string_view name, const TConfigValue& value) override;
  bool DeleteValue(std::string_view section, std::string_view name) override;
  bool DeleteSection(std::string_view section) override;
  bool DeleteAll() override;

private:
  [[nodiscard]] std::wstring SectionPath(std::string_view section) const;

  HKEY root_;
  std::string keyPath_;
};

// Opens the configuration kept under the key: TConfig's registry backend.
void OpenRegistryConfig(TConfig& config, HKEY root, const std::string& keyPath);

// A registry value's bytes as the store's typed value, and back. Types the store does not know, and
// numbers of the wrong size, give nothing.
[[nodiscard]] std::optional<TConfigValue> ConfigValueOfRegistry(DWORD type, std::string_view bytes);
void RegistryOfConfigValue(const TConfigValue& value, DWORD& type, std::string& bytes);
