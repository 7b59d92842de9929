// TStreamIniFile's further typed values and its operations on whole sections. Every value is stored
// as text through ReadString and WriteString, so the file format is the same for all of them.
#include <cmath>
#include <optional>

#include "config/stream_ini_file.h"
#include "text/text.h"

// The Alt forms forward to the plain ones, so in a file a value written through one form reads
// back through the other.
int32_t TStreamIniFile::ReadIntegerAlt(std::string_view section, std::string_view key, int32_t defaultValue) const {
  return ReadInteger(section, key, defaultValue);
}

void TStreamIniFile::WriteIntegerAlt(std::string_view section, std::string_view key, int32_t value) {
  WriteInteger(section, key, value);
}

int32_t TStreamIniFile::ReadIntegerAlt2(std::string_view section, std::string_view key, int32_t defaultValue) const {
  return ReadInteger(section, key, defaultValue);
}

void TStreamIniFile::WriteIntegerAlt2(std::string_view section, std::string_view key, int32_t value) {
  WriteInteger(section, key, value);
}

int64_t TStreamIniFile::ReadInt64(std::string_view section, std::string_view key, int64_t defaultValue) const {
  // The text is trimmed before parsing because ParseWhole skips leading blanks but refuses
  // trailing ones. A missing key and a malformed or overflowing number both give the default.
  int64_t value = 0;
  const std::optional<std::string> text = FindString(section, key);
  return text && ParseInteger64(Trim(*text), value) ? value : defaultValue;
}

void TStreamIniFile::WriteInt64(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, std::to_string(value));
}

size_t TStreamIniFile::ReadBinaryStream(std::string_view section, std::string_view key, TByteStream& stream) const {
  std::vector<unsigned char> bytes;
  const std::string text = ReadString(section, key, "");
  // On a missing key, an empty value or malformed hexadecimal the stream and its position stay
  // untouched, and 0 is returned. After success the count also includes the bytes that already
  // stood behind the position.
  if (text.empty() || !ParseHex(text, bytes)) return 0;
  return PutBytesAtPosition(stream, bytes);
}

void TStreamIniFile::WriteBinaryStream(std::string_view section, std::string_view key, const TByteStream& stream) {
  // A position past the end counts as the end. Without this the subtraction below would wrap round
  // to a huge count; with it an empty text is stored.
  const size_t position = stream.Position < stream.Bytes.size() ? stream.Position : stream.Bytes.size();
  WriteString(section, key, HexText(stream.Bytes.data() + position, stream.Bytes.size() - position));
}

std::string TStreamIniFile::ReadStringAlt(std::string_view section, std::string_view key,
                                          std::string_view defaultValue) const {
  return ReadString(section, key, defaultValue);
}

void TStreamIniFile::WriteStringAlt(std::string_view section, std::string_view key, std::string_view value) {
  WriteString(section, key, value);
}

std::string TStreamIniFile::ReadMultiline(std::string_view section, std::string_view key,
                                          std::string_view defaultValue) const {
  // The default takes the same path, so a marker inside it becomes a line end too.
  return MultilineFromValue(ReadString(section, key, defaultValue));
}

void TStreamIniFile::WriteMultiline(std::string_view section, std::string_view key, std::string_view value) {
  // Line ends come back as CR LF whatever they were: "a\nb" is read again as "a\r\nb".
  WriteString(section, key, MultilineToValue(value));
}

void TStreamIniFile::ReadSection(std::string_view section, std::vector<std::string>& names) const {
  names.clear();
  const int s = FindSection(section);
  if (s < 0) return;
  for (const std::string& entry : sections_[s].Entries) {
    const size_t eq = entry.find('=');
    // An entry without "=" still adds a name, so the indexes match the lines that
    // ReadSectionValues gives.
    names.push_back(eq == std::string::npos ? std::string() : entry.substr(0, eq));
  }
}

void TStreamIniFile::ReadSections(std::vector<std::string>& names) const {
  names.clear();
  for (const TIniSection& section : sections_) names.push_back(section.Name);
}

void TStreamIniFile::ReadSectionValues(std::string_view section, std::vector<std::string>& values) const {
  values.clear();
  const int s = FindSection(section);
  if (s >= 0) values = sections_[s].Entries;
}

void TStreamIniFile::EraseSection(std::string_view section) {
  if (section.empty()) return;
  const int s = FindSection(section);
  // When the name is repeated, the section before this one becomes the one that later reads and
  // writes find.
  if (s >= 0) sections_.erase(sections_.begin() + s);
}

bool TStreamIniFile::DeleteKey(std::string_view section, std::string_view key) {
  const int s = FindSection(section);
  if (s < 0) return false;
  const int e = FindEntry(sections_[s], key);
  if (e < 0) return false;
  // Only the last entry of that name goes. An earlier duplicate then becomes the one that
  // FindString returns.
  sections_[s].Entries.erase(sections_[s].Entries.begin() + e);
  return true;
}

bool TStreamIniFile::SectionExists(std::string_view section) const {
  const int s = FindSection(section);
  // A section holding just its header counts as absent here, although WriteString would find it
  // and add to it.
  return s >= 0 && !sections_[s].Entries.empty();
}

// The case mode, the file name and the load state stay as well, so a later UpdateFile still goes
// to the same destination.
void TStreamIniFile::Clear() { sections_.clear(); }
