// TConfig's operations on whole sections, keys named as arguments and the whole content.
#include <optional>
#include <string>
#include <utility>

#include "config/ansi_case.h"
#include "config/config.h"
#include "text/text.h"

namespace {

// Puts the current section back as it was when a conditional removal ends, also when it raises.
struct TSectionRestore {
  // This member refers to the live section_, while Previous holds a copy. The copy must be taken
  // before SelectSection changes the field, so the guard is declared first in each method that
  // uses it.
  std::string& Section;
  std::string Previous;
  ~TSectionRestore() { Section = std::move(Previous); }
};

}  // namespace

void TConfig::ReadSections(std::vector<std::string>& names) const {
  CheckOpen(false);
  OnStore([&](auto& store) { store.ReadSections(names); });
}

void TConfig::ReadSection(std::string_view section, std::vector<std::string>& names) const {
  CheckOpen(false);
  OnStore([&](auto& store) { store.ReadSection(section, names); });
}

void TConfig::ReadSectionValues(std::string_view section, std::vector<std::string>& values) const {
  CheckOpen(false);
  OnStore([&](auto& store) { store.ReadSectionValues(section, values); });
}

void TConfig::ReadSectionKeys(std::string_view section, std::vector<std::string>& names) const {
  ReadSection(section, names);
}

void TConfig::ReadCurrentSectionValues(std::vector<std::string>& values) const {
  CheckOpen(false);
  CheckSection("");
  OnStore([&](auto& store) { store.ReadSectionValues(section_, values); });
}

void TConfig::EraseSection(std::string_view section) {
  CheckOpen(true);
  OnStore([&](auto& store) { store.EraseSection(section); });
  // Set only after the store call returns, so an erase that raises does not mark the configuration
  // as modified. Nothing here checks whether the section existed.
  modified_ = true;
}

void TConfig::DeleteKey(std::string_view section, std::string_view key) {
  CheckOpen(true);
  OnStore([&](auto& store) { store.DeleteKey(section, key); });
  modified_ = true;
}

void TConfig::DeleteCurrentKey(std::string_view key) {
  CheckWrite(key);
  OnStore([&](auto& store) { store.DeleteKey(section_, key); });
  modified_ = true;
}

bool TConfig::SectionExists(std::string_view section) const {
  CheckOpen(false);
  return OnStore([&](auto& store) { return store.SectionExists(section); });
}

bool TConfig::KeyExists(std::string_view section, std::string_view key) const {
  CheckOpen(false);
  // The names are compared here with AnsiSameText1250, while DeleteKeyIfEmpty asks the store's own
  // look-up, so a change to one does not carry over to the other.
  std::vector<std::string> names;
  OnStore([&](auto& store) { store.ReadSection(section, names); });
  for (const std::string& name : names)
    if (AnsiSameText1250(name, key)) return true;
  return false;
}

bool TConfig::ValueExists(std::string_view section, std::string_view key) const {
  return SectionExists(section) && KeyExists(section, key);
}

bool TConfig::EraseCurrentSectionIfEmpty() { return EraseSectionIfEmpty(GetSection()); }

bool TConfig::EraseSectionIfEmpty(std::string_view section) {
  const TSectionRestore restore{section_, section_};
  SelectSection(section);
  if (!SectionExists(section_)) return false;
  std::vector<std::string> values;
  ReadCurrentSectionValues(values);
  // Only a line with non-blank text after its first "=" keeps the section: "a=1" does, while "a="
  // and a line without "=" do not stop the erase. A section that exists but has no lines is erased
  // too.
  for (const std::string& line : values) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos && !Trim(std::string_view(line).substr(eq + 1)).empty()) return false;
  }
  EraseSection(section_);
  return true;
}

bool TConfig::DeleteKeyIfEmpty(std::string_view section, std::string_view key) {
  const TSectionRestore restore{section_, section_};
  SelectSection(section);
  CheckOpen(false);
  // Existence, value and deletion go by the store's own look-up (and its case mode). A value of any
  // registry kind counts: a number is not empty for being no text.
  const std::optional<std::string> value = OnStore([&](auto& store) { return store.EntryText(section_, key); });
  // An empty optional means the key is absent, which is told apart from a present key with empty
  // text. This return and the one for a non-empty value both come before CheckWrite, so the write
  // guard runs only when there is something to delete.
  if (!value) return false;
  CheckRead(key);
  if (!Trim(*value).empty()) return false;
  CheckWrite(key);
  const bool deleted = OnStore([&](auto& store) { return store.DeleteKey(section_, key); });
  // Unlike in DeleteKey, the flag follows the store's answer, so a call that deleted nothing
  // leaves modified_ as it was.
  if (deleted) modified_ = true;
  return deleted;
}

bool TConfig::DeleteCurrentKeyIfEmpty(std::string_view key) { return DeleteKeyIfEmpty(GetSection(), key); }

void TConfig::ClearSection(std::string_view section) {
  const TSectionRestore restore{section_, section_};
  SelectSection(section);
  // An absent section is left alone, and modified_ with it; otherwise the rewrite with no lines
  // runs the write guards and sets the flag.
  if (SectionExists(section_)) WriteCurrentSectionLines({});
}

void TConfig::WriteSectionLines(std::string_view section, const std::vector<std::string>& lines) {
  CheckOpen(true);
  OnStore([&](auto& store) { store.RewriteSection(section, lines); });
  modified_ = true;
}

void TConfig::WriteCurrentSectionLines(const std::vector<std::string>& lines) {
  CheckOpen(true);
  CheckSection("");
  OnStore([&](auto& store) { store.RewriteSection(section_, lines); });
  modified_ = true;
}

void TConfig::Clear() {
  CheckOpen(true);
  OnStore([&](auto& store) { store.Clear(); });
  modified_ = true;
}

void TConfig::SaveToLines(std::vector<std::string>& lines) const {
  CheckOpen(false);
  OnStore([&](auto& store) { store.SaveToLines(lines); });
}

void TConfig::LoadFromLines(const std::vector<std::string>& lines) {
  // Replacing the content counts as a write, so it needs CheckOpen(true) and sets modified_, while
  // SaveToLines only fills the caller's list.
  CheckOpen(true);
  OnStore([&](auto& store) { store.LoadFromLines(lines); });
  modified_ = true;
}
