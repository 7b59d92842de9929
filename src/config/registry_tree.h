#pragma once
// The registry under one key, as the registry backend sees it: the key's own values (section "")
// and one level of subkeys (the sections). The Win32 implementation is TWinRegistryTree; tests use
// one in memory. No call throws; false means the registry refused. Deleting what is not there is
// no refusal: it answers true.
#include <string>
#include <string_view>
#include <vector>

#include "config/config_value.h"

struct TRegistryEntry {
  std::string Name;
  TConfigValue Value;
};

class IRegistryTree {
public:
  virtual ~IRegistryTree() = default;
  // The subkeys' names in the registry's order.
  virtual bool ListSections(std::vector<std::string>& names) = 0;
  // The values of the root (section "") or of a subkey in the registry's order; values of kinds the
  // store does not know are left out.
  virtual bool ReadValues(std::string_view section, std::vector<TRegistryEntry>& values) = 0;
  // Creates the root and the subkey when missing.
  virtual bool CreateSection(std::string_view section) = 0;
  virtual bool WriteValue(std::string_view section, std::string_view name, const TConfigValue& value) = 0;
  virtual bool DeleteValue(std::string_view section, std::string_view name) = 0;
  // Removes the subkey with everything under it.
  virtual bool DeleteSection(std::string_view section) = 0;
  // Removes every value and subkey under the root; the root stays.
  virtual bool DeleteAll() = 0;
};
