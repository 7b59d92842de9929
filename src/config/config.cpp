/*
 * Passes reads and writes of the current section to the one open backend, behind guards that throw
 * when nothing is open, when a write meets a read-only store, or when an INI file has no section
 * selected. Opening a backend closes the previous one and clears the section, so SelectSection
 * comes after opening. Writes set a modified flag, which UpdateFile clears and the destructor
 * checks to save what is pending.
 */
#include "config/config.h"

#include <cstddef>

#include "config/ansi_case.h"
#include "text/text.h"

namespace {

constexpr std::size_t kMaxSectionName = 255;

}  // namespace

TConfig::TConfig(IFileStore& files) : files_(files) {}

TConfig::~TConfig() {
  // A destructor must not throw: a save that fails here (a destination without folder) is dropped,
  // as any other failed write of the configuration is.
  try {
    if (modified_) UpdateFile();
  } catch (...) {
  }
  Close();
}

void TConfig::OpenIniFile(const std::string& fileName) {
  Close();
  // Loaded into a local first: if loading throws, the facade stays closed instead of holding a
  // half-loaded store.
  auto ini = std::make_unique<TStreamIniFile>(files_, true);
  ini->LoadFromFile(fileName);
  ini_ = std::move(ini);
  section_.clear();
  modified_ = false;
}

void TConfig::OpenRegistry(std::unique_ptr<IRegistryTree> tree) {
  Close();
  registry_ = std::make_unique<TRegistryConfig>(std::move(tree));
}

void TConfig::SetReadOnly(bool readOnly) {
  // Checked as a read, so that a read-only store can be made writable again.
  CheckOpen(false);
  OnStore([&](auto& store) { store.SetReadOnly(readOnly); });
}

bool TConfig::IsReadOnly() const {
  CheckOpen(false);
  return OnStore([](auto& store) { return store.ReadOnly(); });
}

// Turns " [ Paths ] " into "Paths" and "global" into "Global". The length limit counts bytes of
// the raw argument, leading blanks included.
void TConfig::SelectSection(std::string_view section) {
  std::string name = Trim(section.substr(0, kMaxSectionName));
  // "Global" is recognised before the brackets go, so "[global]" stays in small letters.
  if (AnsiSameText1250(name, "Global")) name = "Global";
  if (!name.empty() && name.front() == '[') {
    name.erase(0, 1);
    // A lone "[" is empty by now, and back() needs at least one character.
    if (!name.empty() && name.back() == ']') name.pop_back();
    name = Trim(name);
  }
  if (name.size() > kMaxSectionName) name.resize(kMaxSectionName);
  section_ = MapSectionName(name);
}

std::string TConfig::GetSection() const { return UnmapSectionName(section_); }

std::string TConfig::MapSectionName(std::string_view name) const { return std::string(name); }

std::string TConfig::UnmapSectionName(std::string_view name) const { return std::string(name); }

bool TConfig::IsReady() const { return true; }

std::string TConfig::ReadString(std::string_view key, std::string_view defaultValue) const {
  CheckRead(key);
  return OnStore([&](auto& store) { return store.ReadString(section_, key, defaultValue); });
}

void TConfig::WriteString(std::string_view key, std::string_view value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteString(section_, key, value); });
  // Reached only when the store accepted the value; a write that throws leaves the flag as it was.
  modified_ = true;
}

std::string TConfig::ReadStringAlt(std::string_view key, std::string_view defaultValue) const {
  CheckRead(key);
  return OnStore([&](auto& store) { return store.ReadStringAlt(section_, key, defaultValue); });
}

void TConfig::WriteStringAlt(std::string_view key, std::string_view value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteStringAlt(section_, key, value); });
  modified_ = true;
}

std::string TConfig::ReadMultiline(std::string_view key, std::string_view defaultValue) const {
  CheckRead(key);
  return OnStore([&](auto& store) { return store.ReadMultiline(section_, key, defaultValue); });
}

void TConfig::WriteMultiline(std::string_view key, std::string_view value) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.WriteMultiline(section_, key, value); });
  modified_ = true;
}

void TConfig::UpdateFile() {
  CheckOpen(false);
  OnStore([](auto& store) { store.UpdateFile(); });
  // A save that throws skips this, so the destructor tries once more.
  modified_ = false;
}

// Does not call UpdateFile and forgets the modified flag, so a caller that wants its writes saved
// updates first.
void TConfig::Close() {
  ini_.reset();
  registry_.reset();
  section_.clear();
  modified_ = false;
}

void TConfig::CheckOpen(bool forWriting) const {
  if (!IsOpen()) throw EInvalidSection("Zadny config neni otevren");
  if (forWriting && IsReadOnly()) throw EReadOnlyWriting("Writing field to ReadOnly TConfig object");
}

void TConfig::CheckRead(std::string_view key) const {
  CheckOpen(false);
  CheckSection(key);
}

void TConfig::CheckWrite(std::string_view key) {
  CheckOpen(true);
  CheckSection(key);
}

void TConfig::CheckSection(std::string_view key) const {
  // Only the INI backend insists on a section; the registry works with an empty one. The key
  // serves just for the message.
  if (!ini_ || !Trim(section_).empty()) return;
  if (key.empty()) throw EInvalidSection("No section specified");
  throw EInvalidSection("No section specified; ident=" + std::string(key));
}
