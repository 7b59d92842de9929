#pragma once
// TStreamIniFile: the INI backend of TConfig. It reads the whole file into memory when loaded,
// answers reads and writes from memory and writes the whole text back on UpdateFile. Its comment
// keeper (TCommentedCache) puts the comments of the loaded text back into the written one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini_file_text.h"
#include "config/text_values.h"
#include "config/typed_values.h"
#include "text/date_time.h"
#include "fs/file_store.h"

class TCommentedCache;

// One section of the content. An entry is normally "name=value" but may be a text without "=".
struct TIniSection {
  std::string Name;
  std::vector<std::string> Entries;
};

class TStreamIniFile : public TTextValues<TStreamIniFile> {
public:
  TStreamIniFile(IFileStore& files, bool commentSpace);
  ~TStreamIniFile();
  TStreamIniFile(const TStreamIniFile&) = delete;
  TStreamIniFile& operator=(const TStreamIniFile&) = delete;

  // Reads the file (a missing or unreadable one gives no lines) and remembers it as destination. A
  // file saved as UTF-8 or UTF-16 with its byte-order mark is converted to the code page and written
  // back in its own coding; bytes that cannot be read back as they are count as unreadable.
  void LoadFromFile(const std::string& fileName);
  // Replaces content, comments and case mode by those of the lines.
  void LoadFromLines(const std::vector<std::string>& lines);
  // Replaces the content by the parsed lines; the case mode stays.
  void SetLines(const std::vector<std::string>& lines);
  // Appends "[name]", the entries and an empty line for every section.
  void GetLines(std::vector<std::string>& lines) const;
  // Appends the text that UpdateFile writes, without normalising the sections first.
  void SaveToLines(std::vector<std::string>& lines);

  [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                       std::string_view defaultValue) const;
  // The value of the key (the last entry of that name in the last section of that name), or none.
  [[nodiscard]] std::optional<std::string> FindString(std::string_view section, std::string_view key) const;
  // The stored text of the key, found as FindString finds it (every value of an INI file is text).
  [[nodiscard]] std::optional<std::string> EntryText(std::string_view section, std::string_view key) const {
    return FindString(section, key);
  }
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Replaces the block of the named section in the text by the given lines and parses it back; the
  // comment lines among them become the comments of the section and its keys.
  void RewriteSection(std::string_view section, const std::vector<std::string>& lines);
  // Normalises every section and writes the text to the destination. Nothing happens when read-only
  // or when the file existed but could not be read. Throws Exception when the destination has no
  // folder part; failures to write are not reported.
  void UpdateFile();

  // Numbers, yes/no values, dates and times come from TTextValues; the rest of the typed values are
  // stored as text through ReadString and WriteString too.
  // Puts the stored bytes in at the stream's position (which stays), before what stood from there on;
  // the count of bytes from the position to the end.
  size_t ReadBinaryStream(std::string_view section, std::string_view key, TByteStream& stream) const;
  // The bytes from the stream's position to its end, as hexadecimal digits.
  void WriteBinaryStream(std::string_view section, std::string_view key, const TByteStream& stream);
  // Entry names of the section in order (an entry without "=" gives an empty name).
  void ReadSection(std::string_view section, std::vector<std::string>& names) const;
  // Names of all sections in order, repeated names included.
  void ReadSections(std::vector<std::string>& names) const;
  // The section's entry lines.
  void ReadSectionValues(std::string_view section, std::vector<std::string>& values) const;
  // Removes the last section of that name; an empty name does nothing.
  void EraseSection(std::string_view section);
  // Removes the entry that FindString finds; false when there is none.
  bool DeleteKey(std::string_view section, std::string_view key);
  [[nodiscard]] int64_t ReadInt64(std::string_view section, std::string_view key, int64_t defaultValue) const;
  void WriteInt64(std::string_view section, std::string_view key, int64_t value);
  // The ...Alt forms keep a value kind of their own only in the registry (REG_DWORD,
  // REG_DWORD_BIG_ENDIAN, REG_EXPAND_SZ); a file stores them as ReadInteger and ReadString do.
  [[nodiscard]] int32_t ReadIntegerAlt(std::string_view section, std::string_view key, int32_t defaultValue) const;
  void WriteIntegerAlt(std::string_view section, std::string_view key, int32_t value);
  [[nodiscard]] int32_t ReadIntegerAlt2(std::string_view section, std::string_view key, int32_t defaultValue) const;
  void WriteIntegerAlt2(std::string_view section, std::string_view key, int32_t value);
  [[nodiscard]] std::string ReadStringAlt(std::string_view section, std::string_view key,
                                          std::string_view defaultValue) const;
  void WriteStringAlt(std::string_view section, std::string_view key, std::string_view value);
  // Line ends travel as the line-break marker (kLineBreakMarker) inside one value.
  [[nodiscard]] std::string ReadMultiline(std::string_view section, std::string_view key,
                                          std::string_view defaultValue) const;
  void WriteMultiline(std::string_view section, std::string_view key, std::string_view value);
  // The section holds at least one entry line.
  [[nodiscard]] bool SectionExists(std::string_view section) const;
  // Empties the content; the remembered comments stay.
  void Clear();

  [[nodiscard]] bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  [[nodiscard]] bool CaseSensitive() const { return caseSensitive_; }
  [[nodiscard]] bool CommentSpace() const { return commentSpace_; }
  [[nodiscard]] const std::string& FileName() const { return fileName_; }
  // The file existed at load but could not be read; it is then never overwritten.
  [[nodiscard]] bool LoadFailed() const { return loadFailed_; }
  // How the file was saved, and is written back.
  [[nodiscard]] TIniFileCoding FileCoding() const { return fileCoding_; }
  [[nodiscard]] const std::vector<TIniSection>& Sections() const { return sections_; }
  // The comment keeper; null while nothing was loaded and no section was written back.
  [[nodiscard]] TCommentedCache* Comments() const { return comments_.get(); }

private:
  [[nodiscard]] bool SameName(std::string_view a, std::string_view b) const;
  // Index of the last section with that name, or -1.
  [[nodiscard]] int FindSection(std::string_view name) const;
  // Index of the last entry "key=..." of the section, or -1.
  [[nodiscard]] int FindEntry(const TIniSection& section, std::string_view key) const;

  // The block of one section as every rewrite gives it: an empty line, the header, each line that is
  // not empty after trimming (trimmed), an empty line. Its lines go to the comment keeper too.
  [[nodiscard]] std::vector<std::string> NormalisedSection(std::string_view name, const std::vector<std::string>& lines);

  // The comment keeper's hooks: built at every load, merged with each rewritten section, applied to
  // the written text.
  void BuildCommentCache(const std::vector<std::string>& lines);
  void MergeSectionComments(const std::string& header, const std::vector<std::string>& lines);
  void ApplyComments(std::vector<std::string>& lines);

  IFileStore& files_;
  std::vector<TIniSection> sections_;
  std::string fileName_;
  bool caseSensitive_ = false;
  bool commentSpace_;
  bool readOnly_ = false;
  bool loadFailed_ = false;
  TIniFileCoding fileCoding_ = TIniFileCoding::Ansi;
  std::unique_ptr<TCommentedCache> comments_;
};
