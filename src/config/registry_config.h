#pragma once
// TRegistryConfig: the second backend of TConfig, a configuration kept in the registry under one
// key. The key stands for the file, its subkeys are the sections and its own values section "".
// Values are read and written through an in-memory cache loaded at construction; UpdateFile writes
// what changed, and what the registry refused stays marked for the next UpdateFile. Comments of an
// INI text taken over with LoadFromLines are kept as multi-line values: "_comment_$_global" under the
// key for the file's block, "_comment_$_<section>" under the key for the block above a section's
// header (followed by the header line itself when a comment stands on it; a section named "global"
// takes "_comment_$_global$"), "<key>_$_comment" in the section for the block above a key and
// "_$_comment" in the section for its trailing block. They are not entries: listings leave them out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config_value.h"
#include "config/ini_comment_layout.h"
#include "config/registry_tree.h"
#include "config/text_values.h"
#include "config/typed_values.h"

class TRegistryConfig : public TTextValues<TRegistryConfig> {
public:
  // Loads every section and value; a key that cannot be read gives an empty configuration.
  explicit TRegistryConfig(std::unique_ptr<IRegistryTree> tree);
  TRegistryConfig(const TRegistryConfig&) = delete;
  TRegistryConfig& operator=(const TRegistryConfig&) = delete;

  [[nodiscard]] bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // The value when it exists and is of that kind; a value of another kind reads as absent.
  [[nodiscard]] std::optional<TConfigValue> ReadValue(std::string_view section, std::string_view key,
                                                      TValueKind kind) const;
  // Replaces a value of any kind.
  void WriteValue(std::string_view section, std::string_view key, TConfigValue value);
  // Text values (REG_SZ).
  [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const;
  // The text value of the key, or none (also for a value of another kind).
  [[nodiscard]] std::optional<std::string> FindString(std::string_view section, std::string_view key) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // A value of any kind as the text of an INI entry (ConfigValueText), or none.
  [[nodiscard]] std::optional<std::string> EntryText(std::string_view section, std::string_view key) const;

  // Typed values of their own registry kinds (registry_config_values.cpp); numbers, yes/no values,
  // dates and times come from TTextValues as text values. A value of another kind reads as the default.
  // Expandable text (REG_EXPAND_SZ), kept unexpanded.
  [[nodiscard]] std::string ReadStringAlt(std::string_view section, std::string_view key,
                                          std::string_view defaultValue) const;
  void WriteStringAlt(std::string_view section, std::string_view key, std::string_view value);
  // Multi-line text (REG_MULTI_SZ): one string per line, given back joined by CR LF.
  [[nodiscard]] std::string ReadMultiline(std::string_view section, std::string_view key,
                                          std::string_view defaultValue) const;
  void WriteMultiline(std::string_view section, std::string_view key, std::string_view value);
  // REG_DWORD.
  [[nodiscard]] int32_t ReadIntegerAlt(std::string_view section, std::string_view key, int32_t defaultValue) const;
  void WriteIntegerAlt(std::string_view section, std::string_view key, int32_t value);
  // REG_DWORD_BIG_ENDIAN.
  [[nodiscard]] int32_t ReadIntegerAlt2(std::string_view section, std::string_view key, int32_t defaultValue) const;
  void WriteIntegerAlt2(std::string_view section, std::string_view key, int32_t value);
  // REG_QWORD.
  [[nodiscard]] int64_t ReadInt64(std::string_view section, std::string_view key, int64_t defaultValue) const;
  void WriteInt64(std::string_view section, std::string_view key, int64_t value);
  // REG_BINARY: the bytes go in at the stream's position (which stays), as with the INI file.
  size_t ReadBinaryStream(std::string_view section, std::string_view key, TByteStream& stream) const;
  void WriteBinaryStream(std::string_view section, std::string_view key, const TByteStream& stream);

  void ReadSections(std::vector<std::string>& names) const;
  // The section's entry names, in order.
  void ReadSection(std::string_view section, std::vector<std::string>& names) const;
  // "name=value" per entry, values as ConfigValueText gives them.
  void ReadSectionValues(std::string_view section, std::vector<std::string>& lines) const;
  // An empty name does nothing.
  void EraseSection(std::string_view section);
  // Removes the value and its comment; false when there is no such value.
  bool DeleteKey(std::string_view section, std::string_view key);
  // The section holds at least one entry.
  [[nodiscard]] bool SectionExists(std::string_view section) const;
  [[nodiscard]] bool KeyExists(std::string_view section, std::string_view key) const;
  // The section's entries and their comments replaced by those of the lines.
  void RewriteSection(std::string_view section, const std::vector<std::string>& lines);
  // Every section and entry gone; the comments above the sections and of the file stay.
  void Clear();
  // Content and comments replaced by those of an INI text; entries become text values.
  void LoadFromLines(const std::vector<std::string>& lines);
  // The content as INI text with its comments.
  void SaveToLines(std::vector<std::string>& lines) const;
  // Writes the changes into the registry; nothing when read-only. Failures are not reported.
  void UpdateFile();

private:
  struct TCachedValue {
    std::string Name;
    TConfigValue Value;
    bool Changed = false;
  };
  struct TCachedSection {
    std::string Name;
    std::vector<TCachedValue> Values;
    bool New = false;
  };

  [[nodiscard]] const TCachedSection* FindSection(std::string_view name) const;
  [[nodiscard]] TCachedSection* FindSection(std::string_view name);
  TCachedSection& SectionForWriting(std::string_view name);
  [[nodiscard]] static const TCachedValue* FindValue(const TCachedSection& section, std::string_view name);
  void SetValue(TCachedSection& section, std::string_view name, TConfigValue value);
  bool RemoveValue(TCachedSection& section, std::string_view name);
  [[nodiscard]] std::vector<std::string> CommentLines(const TCachedSection& section, std::string_view name) const;
  void SetComment(TCachedSection& section, std::string_view name, std::vector<std::string> lines);
  void AddLaidOutKeys(TCachedSection& section, const TLaidOutSection& laidOut);

  std::unique_ptr<IRegistryTree> tree_;
  std::vector<TCachedSection> sections_;  // the first is the key's own values, section ""
  std::vector<std::string> erasedSections_;
  std::vector<std::pair<std::string, std::string>> deletedValues_;
  bool replaced_ = false;  // everything is written anew over an emptied key
  bool readOnly_ = false;
};

// Names under which comments are kept; they are not entries.
[[nodiscard]] bool IsRegistryCommentName(std::string_view name);
