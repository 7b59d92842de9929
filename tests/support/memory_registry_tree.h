#pragma once
// IRegistryTree in memory for tests: the root's values and one level of sections, kept in the order
// they were created (the Windows registry lists subkeys alphabetically; tests that care sort). Names
// compare exactly. Every call that changes something is counted; deleting what is not there succeeds.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "config/registry_tree.h"

class MemoryRegistryTree final : public IRegistryTree {
public:
  struct Key {
    std::string Name;
    std::vector<TRegistryEntry> Values;
  };
  bool Exists = false;  // the root key
  std::vector<TRegistryEntry> RootValues;
  std::vector<Key> Sections;
  int Writes = 0;
  int Deletes = 0;

  // The values of the root ("") or of a section; null when missing.
  std::vector<TRegistryEntry>* Values(std::string_view section) {
    if (section.empty()) return Exists ? &RootValues : nullptr;
    for (Key& key : Sections) {
      if (key.Name == section) return &key.Values;
    }
    return nullptr;
  }
  const TConfigValue* Find(std::string_view section, std::string_view name) {
    std::vector<TRegistryEntry>* values = Values(section);
    if (values == nullptr) return nullptr;
    for (const TRegistryEntry& entry : *values) {
      if (entry.Name == name) return &entry.Value;
    }
    return nullptr;
  }

  bool ListSections(std::vector<std::string>& names) override {
    names.clear();
    if (!Exists) return false;
    for (const Key& key : Sections) names.push_back(key.Name);
    return true;
  }
  bool ReadValues(std::string_view section, std::vector<TRegistryEntry>& values) override {
    const std::vector<TRegistryEntry>* found = Values(section);
    if (found == nullptr) return false;
    values = *found;
    return true;
  }
  bool CreateSection(std::string_view section) override {
    Exists = true;
    if (!section.empty() && Values(section) == nullptr) Sections.push_back({std::string(section), {}});
    return true;
  }
  bool WriteValue(std::string_view section, std::string_view name, const TConfigValue& value) override {
    ++Writes;
    CreateSection(section);
    std::vector<TRegistryEntry>& values = *Values(section);
    for (TRegistryEntry& entry : values) {
      if (entry.Name == name) {
        entry.Value = value;
        return true;
      }
    }
    values.push_back({std::string(name), value});
    return true;
  }
  bool DeleteValue(std::string_view section, std::string_view name) override {
    ++Deletes;
    std::vector<TRegistryEntry>* values = Values(section);
    if (values == nullptr) return true;
    const auto it = std::find_if(values->begin(), values->end(), [&](const TRegistryEntry& e) { return e.Name == name; });
    if (it != values->end()) values->erase(it);
    return true;
  }
  bool DeleteSection(std::string_view section) override {
    ++Deletes;
    const auto it = std::find_if(Sections.begin(), Sections.end(), [&](const Key& k) { return k.Name == section; });
    if (it != Sections.end()) Sections.erase(it);
    return true;
  }
  bool DeleteAll() override {
    ++Deletes;
    RootValues.clear();
    Sections.clear();
    return true;
  }
};

// Hands a test's tree to a TConfig or TRegistryConfig while the test keeps looking at it.
class SharedRegistryTree final : public IRegistryTree {
public:
  explicit SharedRegistryTree(IRegistryTree& tree) : tree_(tree) {}
  bool ListSections(std::vector<std::string>& names) override { return tree_.ListSections(names); }
  bool ReadValues(std::string_view s, std::vector<TRegistryEntry>& v) override { return tree_.ReadValues(s, v); }
  bool CreateSection(std::string_view s) override { return tree_.CreateSection(s); }
  bool WriteValue(std::string_view s, std::string_view n, const TConfigValue& v) override {
    return tree_.WriteValue(s, n, v);
  }
  bool DeleteValue(std::string_view s, std::string_view n) override { return tree_.DeleteValue(s, n); }
  bool DeleteSection(std::string_view s) override { return tree_.DeleteSection(s); }
  bool DeleteAll() override { return tree_.DeleteAll(); }

private:
  IRegistryTree& tree_;
};
