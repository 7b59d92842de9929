/*
 * Serves a registry-backed configuration from the cache in sections_; the tree is used only by the
 * constructor and UpdateFile. Once constructed, sections_[0] stands for section "" and is indexed
 * without a check; it also holds the comments of the file and of the section headers. Edits go
 * through SetValue, RemoveValue and SectionForWriting, which leave marks: Changed on a value, New
 * on a section, names queued in deletedValues_. EraseSection queues in erasedSections_, while
 * Clear and LoadFromLines set replaced_, which makes UpdateFile empty the key and write everything
 * again. Sections and values are looked up with AnsiSameText1250, and the first match counts.
 */
#include "config/registry_config.h"

#include <algorithm>
#include <utility>

#include "config/ansi_case.h"
#include "config/ini_lines.h"

namespace {

constexpr std::string_view kFileComment = "_comment_$_global";
constexpr std::string_view kSectionCommentPrefix = "_comment_$_";
constexpr std::string_view kKeyCommentSuffix = "_$_comment";

// The file's comments take the name a section called "global" would give its own. Such a section's
// comments take one "$" more, and so does every name of "global" followed by "$" signs, so that no
// section's comments take the file's place and no two sections share a name.
std::string SectionCommentName(std::string_view section) {
  // "Main" gives "_comment_$_Main", "global" gives "_comment_$_global$" and "global$" gives
  // "_comment_$_global$$".
  std::string name = std::string(kSectionCommentPrefix) + std::string(section);
  size_t end = section.size();
  while (end > 0 && section[end - 1] == '$') --end;
  if (AnsiSameText1250(section.substr(0, end), "global")) name += '$';
  return name;
}

std::string KeyCommentName(std::string_view key) { return std::string(key) + std::string(kKeyCommentSuffix); }

// A section's comment value: the lines above its header, then, when a comment follows the header on
// its line, that header line itself.
std::vector<std::string> SectionCommentLines(std::vector<std::string> above, std::string_view name,
                                             std::string_view headerComment) {
  // The header is rebuilt in front of its comment because SplitSectionComment recognises the line
  // by its being classified as a header.
  if (!headerComment.empty()) above.push_back(HeaderLine(name) + std::string(headerComment));
  return above;
}

// The lines above the header and the header's own comment, taken apart again.
void SplitSectionComment(std::vector<std::string> lines, std::vector<std::string>& above, std::string& headerComment) {
  headerComment.clear();
  if (!lines.empty()) {
    // Only the last line is examined, so a stored header line has to stay last. Without one, all
    // lines count as standing above the header and headerComment stays empty.
    TIniLine last = ClassifyIniLine(lines.back());
    if (last.Kind == TIniLineKind::Header) {
      headerComment = std::move(last.HeaderComment);
      lines.pop_back();
    }
  }
  above = std::move(lines);
}

}  // namespace

// The prefix also covers the file's own comments, as "_comment_$_global" begins with it, and the
// suffix covers a bare "_$_comment", the trailing block of a section.
bool IsRegistryCommentName(std::string_view name) {
  return name.starts_with(kSectionCommentPrefix) ||
         (name.size() >= kKeyCommentSuffix.size() && name.ends_with(kKeyCommentSuffix));
}

TRegistryConfig::TRegistryConfig(std::unique_ptr<IRegistryTree> tree) : tree_(std::move(tree)) {
  // The root section goes in first and stays even when nothing can be read, because the other
  // methods rely on sections_[0]. What is loaded here carries no marks, so an UpdateFile without
  // edits writes no values.
  sections_.push_back(TCachedSection{});
  std::vector<TRegistryEntry> entries;
  if (tree_->ReadValues("", entries)) {
    for (TRegistryEntry& entry : entries) sections_[0].Values.push_back({std::move(entry.Name), std::move(entry.Value)});
  }
  std::vector<std::string> names;
  if (!tree_->ListSections(names)) return;
  for (std::string& name : names) {
    TCachedSection section;
    // The entries of the previous section have been moved from and must not show up in this one.
    entries.clear();
    if (tree_->ReadValues(name, entries)) {
      for (TRegistryEntry& entry : entries) section.Values.push_back({std::move(entry.Name), std::move(entry.Value)});
    }
    // The name is moved only now, since ReadValues above still needs it.
    section.Name = std::move(name);
    sections_.push_back(std::move(section));
  }
}

const TRegistryConfig::TCachedSection* TRegistryConfig::FindSection(std::string_view name) const {
  for (const TCachedSection& section : sections_) {
    if (AnsiSameText1250(section.Name, name)) return &section;
  }
  return nullptr;
}

// Shares the search of the const overload. The cast is sound because this object is not const
// here.
TRegistryConfig::TCachedSection* TRegistryConfig::FindSection(std::string_view name) {
  return const_cast<TCachedSection*>(std::as_const(*this).FindSection(name));
}

// A missing section is added with New set, so that UpdateFile creates its subkey. The reference
// points into sections_ and is lost once another section is added or erased. The name "" finds the
// root, so no second section "" arises.
TRegistryConfig::TCachedSection& TRegistryConfig::SectionForWriting(std::string_view name) {
  if (TCachedSection* section = FindSection(name)) return *section;
  sections_.push_back(TCachedSection{std::string(name), {}, true});
  return sections_.back();
}

const TRegistryConfig::TCachedValue* TRegistryConfig::FindValue(const TCachedSection& section, std::string_view name) {
  for (const TCachedValue& value : section.Values) {
    if (AnsiSameText1250(value.Name, name)) return &value;
  }
  return nullptr;
}

// Sets the value in the cache and marks it for UpdateFile. A value already present keeps its place
// and the spelling of its name; a new one goes to the end, so listings keep the order of first
// writing.
void TRegistryConfig::SetValue(TCachedSection& section, std::string_view name, TConfigValue value) {
  // A deletion still waiting would remove the new value once it is written.
  std::erase_if(deletedValues_, [&](const std::pair<std::string, std::string>& deleted) {
    return AnsiSameText1250(deleted.first, section.Name) && AnsiSameText1250(deleted.second, name);
  });
  for (TCachedValue& cached : section.Values) {
    if (AnsiSameText1250(cached.Name, name)) {
      cached.Value = std::move(value);
      cached.Changed = true;
      return;
    }
  }
  section.Values.push_back({std::string(name), std::move(value), true});
}

bool TRegistryConfig::RemoveValue(TCachedSection& section, std::string_view name) {
  const auto it = std::find_if(section.Values.begin(), section.Values.end(),
                               [&](const TCachedValue& value) { return AnsiSameText1250(value.Name, name); });
  if (it == section.Values.end()) return false;
  // The name is queued in its cached spelling, and before the erase, which ends the life of what
  // the iterator points to.
  deletedValues_.emplace_back(section.Name, it->Name);
  section.Values.erase(it);
  return true;
}

std::vector<std::string> TRegistryConfig::CommentLines(const TCachedSection& section, std::string_view name) const {
  const TCachedValue* value = FindValue(section, name);
  // A value of another kind under a comment name is not a comment and counts as no lines.
  if (value == nullptr || value->Value.Kind != TValueKind::MultiText) return {};
  return value->Value.Lines;
}

void TRegistryConfig::SetComment(TCachedSection& section, std::string_view name, std::vector<std::string> lines) {
  // A comment without lines is stored as no value at all, so an empty list also removes an earlier
  // comment.
  if (lines.empty())
    RemoveValue(section, name);
  else
    SetValue(section, name, TConfigValue::OfLines(std::move(lines)));
}

std::optional<TConfigValue> TRegistryConfig::ReadValue(std::string_view section, std::string_view key,
                                                       TValueKind kind) const {
  const TCachedSection* cached = FindSection(section);
  if (cached == nullptr) return std::nullopt;
  const TCachedValue* value = FindValue(*cached, key);
  // Kinds are not converted: a number asked for as Text comes back as absent, and the typed
  // readers built on this then return their defaults.
  if (value == nullptr || value->Value.Kind != kind) return std::nullopt;
  return value->Value;
}

void TRegistryConfig::WriteValue(std::string_view section, std::string_view key, TConfigValue value) {
  SetValue(SectionForWriting(section), key, std::move(value));
}

std::string TRegistryConfig::ReadString(std::string_view section, std::string_view key,
                                        std::string_view defaultValue) const {
  // The default stands in only for an absent value; a stored empty text is returned as empty.
  return FindString(section, key).value_or(std::string(defaultValue));
}

std::optional<std::string> TRegistryConfig::FindString(std::string_view section, std::string_view key) const {
  const std::optional<TConfigValue> value = ReadValue(section, key, TValueKind::Text);
  if (!value) return std::nullopt;
  return value->Text;
}

void TRegistryConfig::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  WriteValue(section, key, TConfigValue::OfText(std::string(value)));
}

std::optional<std::string> TRegistryConfig::EntryText(std::string_view section, std::string_view key) const {
  const TCachedSection* cached = FindSection(section);
  // A comment name is refused before the lookup, in line with KeyExists and the listings.
  // ReadValue does not make this test.
  const TCachedValue* value = cached != nullptr && !IsRegistryCommentName(key) ? FindValue(*cached, key) : nullptr;
  if (value == nullptr) return std::nullopt;
  return ConfigValueText(value->Value);
}

void TRegistryConfig::ReadSections(std::vector<std::string>& names) const {
  names.clear();
  // Starts at 1 to leave out the root, whose section "" is not listed.
  for (size_t i = 1; i < sections_.size(); ++i) names.push_back(sections_[i].Name);
}

void TRegistryConfig::ReadSection(std::string_view section, std::vector<std::string>& names) const {
  names.clear();
  const TCachedSection* cached = FindSection(section);
  if (cached == nullptr) return;
  for (const TCachedValue& value : cached->Values) {
    if (!IsRegistryCommentName(value.Name)) names.push_back(value.Name);
  }
}

void TRegistryConfig::ReadSectionValues(std::string_view section, std::vector<std::string>& lines) const {
  lines.clear();
  const TCachedSection* cached = FindSection(section);
  if (cached == nullptr) return;
  for (const TCachedValue& value : cached->Values) {
    if (!IsRegistryCommentName(value.Name)) lines.push_back(value.Name + "=" + ConfigValueText(value.Value));
  }
}

void TRegistryConfig::EraseSection(std::string_view section) {
  if (section.empty()) return;
  // The section's comment lives in the root, so erasing the section alone would leave it behind.
  // It is removed even when the section itself is not found.
  RemoveValue(sections_[0], SectionCommentName(section));
  // The search starts after the root, which must never be erased.
  const auto it = std::find_if(sections_.begin() + 1, sections_.end(),
                               [&](const TCachedSection& s) { return AnsiSameText1250(s.Name, section); });
  if (it == sections_.end()) return;
  // The subkey goes at the next UpdateFile. If the section is written again before then,
  // SectionForWriting adds a fresh one marked New, and UpdateFile deletes the old subkey before
  // creating it.
  erasedSections_.push_back(it->Name);
  sections_.erase(it);
}

bool TRegistryConfig::DeleteKey(std::string_view section, std::string_view key) {
  TCachedSection* cached = FindSection(section);
  if (cached == nullptr) return false;
  const bool deleted = RemoveValue(*cached, key);
  // The comment goes even when the value was absent; the result tells only about the value.
  RemoveValue(*cached, KeyCommentName(key));
  return deleted;
}

bool TRegistryConfig::SectionExists(std::string_view section) const {
  const TCachedSection* cached = FindSection(section);
  if (cached == nullptr) return false;
  // Comments do not count, so a section holding nothing else is listed by ReadSections and yet
  // does not exist here.
  return std::any_of(cached->Values.begin(), cached->Values.end(),
                     [](const TCachedValue& value) { return !IsRegistryCommentName(value.Name); });
}

bool TRegistryConfig::KeyExists(std::string_view section, std::string_view key) const {
  const TCachedSection* cached = FindSection(section);
  return cached != nullptr && !IsRegistryCommentName(key) && FindValue(*cached, key) != nullptr;
}

// Merges a laid-out section into the cached one, adding to comments already there. RewriteSection
// therefore removes the old comments first, while LoadFromLines relies on the merging when a
// section appears twice.
void TRegistryConfig::AddLaidOutKeys(TCachedSection& section, const TLaidOutSection& laidOut) {
  for (const TLaidOutKey& key : laidOut.Keys) {
    // A key given twice keeps the later value and the comments of both.
    std::vector<std::string> comments = CommentLines(section, KeyCommentName(key.Name));
    // The lines already kept come first: "; a" above the first occurrence and "; b" above the
    // second give both, in that order.
    comments.insert(comments.end(), key.Above.begin(), key.Above.end());
    SetComment(section, KeyCommentName(key.Name), std::move(comments));
    SetValue(section, key.Name, TConfigValue::OfText(key.Value));
  }
  // The suffix without a key in front names the trailing block, which grows in the same way.
  std::vector<std::string> trailing = CommentLines(section, kKeyCommentSuffix);
  trailing.insert(trailing.end(), laidOut.Trailing.begin(), laidOut.Trailing.end());
  SetComment(section, kKeyCommentSuffix, std::move(trailing));
}

void TRegistryConfig::RewriteSection(std::string_view section, const std::vector<std::string>& lines) {
  // The header is put in front so that the layout assigns the lines to this section.
  std::vector<std::string> text{HeaderLine(section)};
  text.insert(text.end(), lines.begin(), lines.end());
  const TIniLayout layout = LayOutIni(text);
  TCachedSection& cached = SectionForWriting(section);
  // Everything but the comments above the sections (kept under the key itself) goes.
  std::vector<std::string> names;
  // The names are copied first because RemoveValue erases from the vector this loop walks.
  for (const TCachedValue& value : cached.Values) {
    if (!value.Name.starts_with(kSectionCommentPrefix)) names.push_back(value.Name);
  }
  // Each removal queues a deletion, and SetValue takes it back for a name that returns. With A and
  // B cached and only B in the new lines, the deletion of A alone remains.
  for (const std::string& name : names) RemoveValue(cached, name);
  if (!layout.Sections.empty()) AddLaidOutKeys(cached, layout.Sections.front());
}

void TRegistryConfig::Clear() {
  TCachedSection root;
  for (TCachedValue& value : sections_[0].Values) {
    // The prefix test also keeps the file's comments. The kept values need no mark here, as
    // UpdateFile marks every value when replaced_ is set.
    if (value.Name.starts_with(kSectionCommentPrefix)) root.Values.push_back(std::move(value));
  }
  sections_.clear();
  sections_.push_back(std::move(root));
  // Waiting deletions are pointless once the whole key is to be emptied.
  erasedSections_.clear();
  deletedValues_.clear();
  replaced_ = true;
}

void TRegistryConfig::LoadFromLines(const std::vector<std::string>& lines) {
  const TIniLayout layout = LayOutIni(lines);
  sections_.clear();
  sections_.push_back(TCachedSection{});
  erasedSections_.clear();
  deletedValues_.clear();
  replaced_ = true;
  SetComment(sections_[0], kFileComment, layout.Header);
  for (const TLaidOutSection& laidOut : layout.Sections) {
    // A repeated header finds the section already added, so its keys are merged rather than listed
    // twice. A laid-out section named "" lands in the root.
    TCachedSection& section = SectionForWriting(laidOut.Name);
    if (!laidOut.Above.empty() || !laidOut.HeaderComment.empty()) {
      // A section given twice keeps the comments above both headers, and the later header comment.
      const std::string name = SectionCommentName(laidOut.Name);
      std::vector<std::string> above;
      std::string headerComment;
      // An earlier header line has to come off before more lines are added; left in the middle, it
      // would no longer be recognised as the header line.
      SplitSectionComment(CommentLines(sections_[0], name), above, headerComment);
      above.insert(above.end(), laidOut.Above.begin(), laidOut.Above.end());
      if (!laidOut.HeaderComment.empty()) headerComment = laidOut.HeaderComment;
      // sections_ does not grow here: the reference to the section stays valid.
      SetComment(sections_[0], name, SectionCommentLines(std::move(above), laidOut.Name, headerComment));
    }
    AddLaidOutKeys(section, laidOut);
  }
  deletedValues_.clear();  // the key is emptied as a whole
}

void TRegistryConfig::SaveToLines(std::vector<std::string>& lines) const {
  TIniLayout layout;
  layout.Header = CommentLines(sections_[0], kFileComment);
  for (size_t i = 0; i < sections_.size(); ++i) {
    const TCachedSection& cached = sections_[i];
    TLaidOutSection section;
    section.Name = cached.Name;
    for (const TCachedValue& value : cached.Values) {
      if (IsRegistryCommentName(value.Name)) continue;
      // Values of every kind become text here, so loading the result again gives text values in
      // place of numbers or binary data.
      section.Keys.push_back({value.Name, ConfigValueText(value.Value), CommentLines(cached, KeyCommentName(value.Name))});
    }
    section.Trailing = CommentLines(cached, kKeyCommentSuffix);
    // The key's own values appear as section "" only when there are any.
    if (i == 0 && section.Keys.empty() && section.Trailing.empty()) continue;
    // Comments of all sections are looked up in the root, not in the section itself.
    SplitSectionComment(CommentLines(sections_[0], SectionCommentName(cached.Name)), section.Above,
                        section.HeaderComment);
    layout.Sections.push_back(std::move(section));
  }
  const std::vector<std::string> text = IniLayoutLines(layout);
  // The text is appended; what the caller already has in lines stays.
  lines.insert(lines.end(), text.begin(), text.end());
}

void TRegistryConfig::UpdateFile() {
  if (readOnly_) return;
  // Failures are not reported, as for the INI file. Whatever the registry refused keeps its mark, so
  // that the next UpdateFile tries it again; nothing is written over a key that could not be emptied.
  (void)tree_->CreateSection("");
  if (replaced_) {
    // On failure replaced_ stays set, so the next call starts over with emptying the key.
    if (!tree_->DeleteAll()) return;
    erasedSections_.clear();
    deletedValues_.clear();
    for (TCachedSection& section : sections_) {
      // The root is marked as well, so the loop below calls CreateSection("") again after the key
      // was emptied. From here on the marks alone record what is left to write, which lets
      // replaced_ be cleared before the writing has succeeded.
      section.New = true;
      for (TCachedValue& value : section.Values) value.Changed = true;
    }
    replaced_ = false;
  }
  // A name leaves the queue only when its deletion succeeds. Deletions come before the writes,
  // otherwise a section erased and then filled again would lose its new values.
  std::erase_if(erasedSections_, [&](const std::string& name) { return tree_->DeleteSection(name); });
  std::erase_if(deletedValues_, [&](const std::pair<std::string, std::string>& value) {
    return tree_->DeleteValue(value.first, value.second);
  });
  for (TCachedSection& section : sections_) {
    const bool stillErasing = std::any_of(erasedSections_.begin(), erasedSections_.end(),
                                          [&](const std::string& name) { return AnsiSameText1250(name, section.Name); });
    if (stillErasing) continue;  // its new values wait for the old key to go
    if (section.New) section.New = !tree_->CreateSection(section.Name);
    // The values are tried even when creating the section failed; each clears its own mark only on
    // success.
    for (TCachedValue& value : section.Values) {
      if (value.Changed) value.Changed = !tree_->WriteValue(section.Name, value.Name, value.Value);
    }
  }
}
