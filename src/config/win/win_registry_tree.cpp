/*
 * Keeps configuration sections as subkeys of one registry key and their values as registry values.
 * Reading passes type and raw bytes through ConfigValueOfRegistry, writing goes back through
 * RegistryOfConfigValue; the two must stay mirror images, or a value changes when it is read and
 * stored again. Texts and names are ANSI on the configuration's side and wide in the registry.
 * Each operation opens its own key and holds no handle between calls, so the calls need no order
 * among themselves.
 */
#include "config/win/win_registry_tree.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "text/win/ansi.h"
#include "base/win/handles.h"
#include "winenv/win/registry_values.h"

namespace {

// The characters as they lie in memory, two bytes each, without a closing code 0; the callers add
// that.
std::string WideBytes(std::wstring_view text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// An odd last byte is dropped: 5 bytes give 2 characters. Copying avoids reading wide characters
// from an address that may not be aligned for them.
std::wstring WideOfBytes(std::string_view bytes) {
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  return text;
}

// A string value up to its first code 0; data without one is taken whole.
std::string TextOfBytes(std::string_view bytes) {
  const std::wstring wide = WideOfBytes(bytes);
  return WideToAnsi(std::wstring_view(wide).substr(0, wide.find(L'\0')));
}

// Each line ends with a code 0 and the list with one more. Blank lines (the blank lines of comment
// blocks) are empty strings inside the list; they are kept.
std::vector<std::string> LinesOfBytes(std::string_view bytes) {
  std::wstring wide = WideOfBytes(bytes);
  // Removes only the code that closes the list. "a", 0, "b", 0, 0 keeps the 0 after "b" and gives
  // two lines; a lone 0 gives none, and two give one blank line.
  if (!wide.empty() && wide.back() == L'\0') wide.pop_back();
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < wide.size()) {
    size_t end = wide.find(L'\0', at);
    // A last line without its code 0 is still taken.
    if (end == std::wstring::npos) end = wide.size();
    lines.push_back(WideToAnsi(std::wstring_view(wide).substr(at, end - at)));
    at = end + 1;
  }
  return lines;
}

uint64_t LittleEndian(std::string_view bytes) {
  uint64_t value = 0;
  // Goes from the last byte to the first: 01 02 00 00 gives 2, then 2 * 256 + 1 = 513. The cast
  // keeps bytes above 7F from spreading their sign over the higher bits.
  for (size_t i = bytes.size(); i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

std::string LittleEndianBytes(uint64_t value, size_t count) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
  return bytes;
}

}  // namespace

// Nothing for a type the configuration does not hold, or for a number whose data has the wrong
// size; ReadValues leaves such values out.
std::optional<TConfigValue> ConfigValueOfRegistry(DWORD type, std::string_view bytes) {
  switch (type) {
    case REG_SZ:
      return TConfigValue::OfText(TextOfBytes(bytes));
    case REG_EXPAND_SZ:
      return TConfigValue::OfText(TextOfBytes(bytes), TValueKind::ExpandText);
    case REG_MULTI_SZ:
      return TConfigValue::OfLines(LinesOfBytes(bytes));
    case REG_DWORD:
      if (bytes.size() != 4) return std::nullopt;
      // The cast through 32 signed bits makes FF FF FF FF read as -1, and writing -1 gives the
      // same four bytes.
      return TConfigValue::OfNumber(static_cast<int32_t>(LittleEndian(bytes)), TValueKind::Number32);
    case REG_DWORD_BIG_ENDIAN: {
      if (bytes.size() != 4) return std::nullopt;
      // The bytes 00 00 02 01 are turned into 01 02 00 00 and read as 513.
      const std::string reversed(bytes.rbegin(), bytes.rend());
      return TConfigValue::OfNumber(static_cast<int32_t>(LittleEndian(reversed)), TValueKind::Number32BigEndian);
    }
    case REG_QWORD:
      if (bytes.size() != 8) return std::nullopt;
      return TConfigValue::OfNumber(static_cast<int64_t>(LittleEndian(bytes)), TValueKind::Number64);
    case REG_BINARY:
      return TConfigValue::OfText(std::string(bytes), TValueKind::Binary);
    default:
      return std::nullopt;
  }
}

// Sets both type and bytes for each kind; a new kind needs a case here and one in
// ConfigValueOfRegistry.
void RegistryOfConfigValue(const TConfigValue& value, DWORD& type, std::string& bytes) {
  switch (value.Kind) {
    case TValueKind::Text:
    case TValueKind::ExpandText:
      type = value.Kind == TValueKind::Text ? REG_SZ : REG_EXPAND_SZ;
      // The registry expects the closing code 0 as part of the data. The length 1 is needed
      // because a view made from the literal alone would be empty.
      bytes = WideBytes(AnsiToWide(value.Text)) + WideBytes(std::wstring_view(L"\0", 1));
      return;
    case TValueKind::MultiText: {
      type = REG_MULTI_SZ;
      std::wstring wide;
      for (const std::string& line : value.Lines) {
        wide += AnsiToWide(line);
        wide += L'\0';
      }
      // Closes the list, and is the code LinesOfBytes takes off again. An empty list consists of
      // it alone.
      wide += L'\0';
      bytes = WideBytes(wide);
      return;
    }
    case TValueKind::Number32:
      type = REG_DWORD;
      bytes = LittleEndianBytes(static_cast<uint32_t>(value.Number), 4);
      return;
    case TValueKind::Number32BigEndian: {
      type = REG_DWORD_BIG_ENDIAN;
      const std::string little = LittleEndianBytes(static_cast<uint32_t>(value.Number), 4);
      bytes.assign(little.rbegin(), little.rend());
      return;
    }
    case TValueKind::Number64:
      type = REG_QWORD;
      bytes = LittleEndianBytes(static_cast<uint64_t>(value.Number), 8);
      return;
    case TValueKind::Binary:
      type = REG_BINARY;
      bytes = value.Text;
      return;
  }
}

// The root handle is used again by each operation, so it must stay open as long as the tree is in
// use.
TWinRegistryTree::TWinRegistryTree(HKEY root, std::string keyPath) : root_(root), keyPath_(std::move(keyPath)) {}

// An empty section stands for the configuration's own key, which is how the listing and the
// deletions reach it.
std::wstring TWinRegistryTree::SectionPath(std::string_view section) const {
  std::wstring path = AnsiToWide(keyPath_);
  if (!section.empty()) path += L"\\" + AnsiToWide(section);
  return path;
}

// False when the key cannot be opened, which includes a configuration not stored yet; the names
// are then left as they were.
bool TWinRegistryTree::ListSections(std::vector<std::string>& names) {
  TRegistryKey key;
  if (RegOpenKeyExW(root_, SectionPath("").c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return false;
  return ListRegistrySubkeys(key.get(), names);
}

// False only when the section does not open or its names cannot be listed. A single value that
// cannot be read or converted is skipped and the others still arrive.
bool TWinRegistryTree::ReadValues(std::string_view section, std::vector<TRegistryEntry>& values) {
  values.clear();
  TRegistryKey key;
  if (RegOpenKeyExW(root_, SectionPath(section).c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return false;
  std::vector<std::string> names;
  if (!ListRegistryValueNames(key.get(), names)) return false;
  for (std::string& name : names) {
    const std::optional<TRegistryData> data = ReadRegistryData(key.get(), AnsiToWide(name));
    if (!data) continue;
    std::optional<TConfigValue> value = ConfigValueOfRegistry(data->Type, data->Bytes);
    if (value) values.push_back({std::move(name), std::move(*value)});
  }
  return true;
}

// Succeeds for an existing section too, as the call then just opens it; missing keys along the
// path are created.
bool TWinRegistryTree::CreateSection(std::string_view section) {
  TRegistryKey key;
  return RegCreateKeyExW(root_, SectionPath(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(),
                         nullptr) == ERROR_SUCCESS;
}

// Creates the section when it is missing, so CreateSection need not come first.
bool TWinRegistryTree::WriteValue(std::string_view section, std::string_view name, const TConfigValue& value) {
  TRegistryKey key;
  if (RegCreateKeyExW(root_, SectionPath(section).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                      nullptr) != ERROR_SUCCESS)
    return false;
  DWORD type = REG_NONE;
  std::string bytes;
  RegistryOfConfigValue(value, type, bytes);
  return RegSetValueExW(key.get(), AnsiToWide(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                        static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

namespace {

// A deletion is done when it succeeded or found nothing to delete.
bool Deleted(LSTATUS status) { return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND; }

}  // namespace

// A missing section counts as success, just like a missing value: afterwards the value is not
// there either way.
bool TWinRegistryTree::DeleteValue(std::string_view section, std::string_view name) {
  TRegistryKey key;
  const LSTATUS opened = RegOpenKeyExW(root_, SectionPath(section).c_str(), 0, KEY_SET_VALUE, key.put());
  if (opened != ERROR_SUCCESS) return opened == ERROR_FILE_NOT_FOUND;
  return Deleted(RegDeleteValueW(key.get(), AnsiToWide(name).c_str()));
}

bool TWinRegistryTree::DeleteSection(std::string_view section) {
  if (section.empty()) return false;  // the root is not a section
  TRegistryKey key;
  const LSTATUS opened = RegOpenKeyExW(root_, SectionPath("").c_str(), 0, KEY_ALL_ACCESS, key.put());
  if (opened != ERROR_SUCCESS) return opened == ERROR_FILE_NOT_FOUND;
  // Removes the section's key together with its values and everything below it.
  return Deleted(RegDeleteTreeW(key.get(), AnsiToWide(section).c_str()));
}

bool TWinRegistryTree::DeleteAll() {
  TRegistryKey key;
  const LSTATUS opened = RegOpenKeyExW(root_, SectionPath("").c_str(), 0, KEY_ALL_ACCESS, key.put());
  if (opened != ERROR_SUCCESS) return opened == ERROR_FILE_NOT_FOUND;
  // Without a subkey name the call empties the key itself and keeps it.
  return Deleted(RegDeleteTreeW(key.get(), nullptr));
}

// The configuration takes ownership of the tree.
void OpenRegistryConfig(TConfig& config, HKEY root, const std::string& keyPath) {
  config.OpenRegistry(std::make_unique<TWinRegistryTree>(root, keyPath));
}
