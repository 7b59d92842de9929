#pragma once
// TConfig: the facade over one backend, an INI file or a registry key. Every use constructs it, opens a
// file, reads or writes a few values, saves when it wrote, and destroys it; nothing is held open
// between uses. Every operation goes to the INI backend when it is open and to the registry backend
// otherwise.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_errors.h"
#include "config/registry_config.h"
#include "config/stream_ini_file.h"
#include "config/typed_values.h"
#include "config/value_cipher.h"
#include "text/date_time.h"
#include "fs/file_store.h"

class TConfig {
public:
  explicit TConfig(IFileStore& files);
  virtual ~TConfig();  // saves when modified, then closes; never throws
  TConfig(const TConfig&) = delete;
  TConfig& operator=(const TConfig&) = delete;

  void OpenIniFile(const std::string& fileName);
  // Opens the registry backend over the tree (on Windows: OpenRegistryConfig).
  void OpenRegistry(std::unique_ptr<IRegistryTree> tree);
  void SetReadOnly(bool readOnly);
  [[nodiscard]] bool IsReadOnly() const;
  // The normalised name passes through MapSectionName before it becomes the current section.
  void SelectSection(std::string_view section);
  // The current section, passed through UnmapSectionName.
  [[nodiscard]] std::string GetSection() const;
  // Hooks for a derived facade that maps section names (for example to prefix them); identity here.
  // Virtual for the prefixing facade of config_sections_test (TPrefixedConfig); no product class
  // overrides them.
  [[nodiscard]] virtual std::string MapSectionName(std::string_view name) const;
  [[nodiscard]] virtual std::string UnmapSectionName(std::string_view name) const;
  [[nodiscard]] bool IsReady() const;
  [[nodiscard]] std::string ReadString(std::string_view key, std::string_view defaultValue) const;
  void WriteString(std::string_view key, std::string_view value);
  // The ...Alt operations differ only in the registry, where each keeps its own value kind; the INI
  // file stores them as their plain forms. Expandable text (REG_EXPAND_SZ), kept unexpanded.
  [[nodiscard]] std::string ReadStringAlt(std::string_view key, std::string_view defaultValue) const;
  void WriteStringAlt(std::string_view key, std::string_view value);
  [[nodiscard]] std::string ReadMultiline(std::string_view key, std::string_view defaultValue) const;
  void WriteMultiline(std::string_view key, std::string_view value);

  // Typed values of the current section (config_values.cpp).
  [[nodiscard]] int32_t ReadInteger(std::string_view key, int32_t defaultValue) const;
  void WriteInteger(std::string_view key, int32_t value);
  // REG_DWORD.
  [[nodiscard]] int32_t ReadIntegerAlt(std::string_view key, int32_t defaultValue) const;
  void WriteIntegerAlt(std::string_view key, int32_t value);
  // REG_DWORD_BIG_ENDIAN.
  [[nodiscard]] int32_t ReadIntegerAlt2(std::string_view key, int32_t defaultValue) const;
  void WriteIntegerAlt2(std::string_view key, int32_t value);
  [[nodiscard]] int64_t ReadInt64(std::string_view key, int64_t defaultValue) const;
  void WriteInt64(std::string_view key, int64_t value);
  [[nodiscard]] double ReadFloat(std::string_view key, double defaultValue) const;
  void WriteFloat(std::string_view key, double value);
  [[nodiscard]] bool ReadBool(std::string_view key, bool defaultValue) const;
  void WriteBool(std::string_view key, bool value);
  // No kind of their own: the same text values as ReadBool and WriteBool, in the registry too.
  [[nodiscard]] bool ReadBoolAlt(std::string_view key, bool defaultValue) const;
  void WriteBoolAlt(std::string_view key, bool value);
  // The stored bytes go in at the stream's position, which stays, before what stood from there on;
  // the count of bytes from the position to the end.
  size_t ReadBinary(std::string_view key, TByteStream& stream) const;
  void WriteBinary(std::string_view key, const TByteStream& stream);
  [[nodiscard]] TDateTime ReadDate(std::string_view key, TDateTime defaultValue) const;
  void WriteDate(std::string_view key, TDateTime value);
  void WriteTime(std::string_view key, TDateTime value);
  // Days since 1 January 1600 (day 0); -1 when no date is stored.
  [[nodiscard]] int ReadDayNumber(std::string_view key) const;
  void WriteDayNumber(std::string_view key, int dayNumber);
  // Seconds since midnight of a "hh:mm:ss" value; 0 when missing or malformed.
  [[nodiscard]] int ReadSeconds(std::string_view key) const;
  void WriteSeconds(std::string_view key, int seconds);
  [[nodiscard]] TDateTime ReadDateTimeText(std::string_view key, TDateTime defaultValue) const;
  [[nodiscard]] TDateTime ReadDateTime(std::string_view key, TDateTime defaultValue) const;
  void WriteDateTimeText(std::string_view key, TDateTime value);
  void WriteDateTime(std::string_view key, TDateTime value);
  // Copies at most size bytes of the stored data into the buffer; the rest stays as it was.
  bool ReadBuffer(std::string_view key, void* buffer, uint16_t size) const;
  void WriteBuffer(std::string_view key, const void* buffer, uint16_t size);
  void ReadHostPort(std::string_view key, std::string_view defaultText, int& port, std::string& host) const;
  void WriteHostPort(std::string_view key, std::string_view host, int port);

  // Sections and keys named as arguments, used as given (config_sections.cpp).
  void ReadSections(std::vector<std::string>& names) const;
  void ReadSection(std::string_view section, std::vector<std::string>& names) const;
  void ReadSectionValues(std::string_view section, std::vector<std::string>& values) const;
  void ReadSectionKeys(std::string_view section, std::vector<std::string>& names) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);
  [[nodiscard]] bool SectionExists(std::string_view section) const;
  [[nodiscard]] bool ValueExists(std::string_view section, std::string_view key) const;
  bool EraseCurrentSectionIfEmpty();
  bool EraseSectionIfEmpty(std::string_view section);
  bool DeleteKeyIfEmpty(std::string_view section, std::string_view key);
  bool DeleteCurrentKeyIfEmpty(std::string_view key);
  void ClearSection(std::string_view section);
  void WriteSectionLines(std::string_view section, const std::vector<std::string>& lines);
  void UpdateFile();
  [[nodiscard]] bool KeyExists(std::string_view section, std::string_view key) const;
  void Clear();
  void SaveToLines(std::vector<std::string>& lines) const;
  void LoadFromLines(const std::vector<std::string>& lines);
  // The same for the current section.
  void ReadCurrentSectionValues(std::vector<std::string>& values) const;
  void DeleteCurrentKey(std::string_view key);
  void WriteCurrentSectionLines(const std::vector<std::string>& lines);

  void Close();

  // Enciphered and protected values (config_protected.cpp), with the key of the build settings. They
  // need a cipher: UseValueCipher first (on Windows: the CNG cipher).
  void UseValueCipher(IValueCipher& cipher) { cipher_ = &cipher; }
  [[nodiscard]] std::string ReadEncrypted(std::string_view key) const;
  void WriteEncrypted(std::string_view key, std::string_view text);
  [[nodiscard]] std::string ReadProtected(std::string_view key);
  void WriteProtected(std::string_view key, std::string_view text);

  [[nodiscard]] bool IsOpen() const { return ini_ != nullptr || registry_ != nullptr; }
  [[nodiscard]] bool IsModified() const { return modified_; }
  // The INI backend, for tests and the operations built on it; null when closed.
  [[nodiscard]] TStreamIniFile* IniFile() const { return ini_.get(); }
  // The registry backend; null unless it is open (and no INI backend is).
  [[nodiscard]] TRegistryConfig* Registry() const { return ini_ ? nullptr : registry_.get(); }

private:
  void CheckOpen(bool forWriting) const;
  void CheckSection(std::string_view key) const;
  // The guards of a read or a write of a key in the current section.
  void CheckRead(std::string_view key) const;
  void CheckWrite(std::string_view key);
  [[nodiscard]] IValueCipher& Cipher() const;
  // Runs the operation on the open backend: the INI file when it is open, else the registry. Both
  // offer the operations under the same names, so one generic lambda serves both.
  template <class Operation>
  auto OnStore(Operation operation) const {
    if (ini_) return operation(*ini_);
    if (!registry_) throw EInvalidSection("Zadny config neni otevren");
    return operation(*registry_);
  }

  IFileStore& files_;
  std::unique_ptr<TStreamIniFile> ini_;
  std::unique_ptr<TRegistryConfig> registry_;
  IValueCipher* cipher_ = nullptr;
  std::string section_;
  bool modified_ = false;
};
