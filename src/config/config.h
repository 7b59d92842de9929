#pragma once
// TConfig: the facade over one backend, an INI file or a registry key. Every use constructs it, opens a
// file, reads or writes a few values, saves when it wrote, and destroys it; nothing is held open
// between uses. Every operation goes to the INI backend when it is open and to the registry backend
// otherwise.
#include <memory>
#include <string>
#include <string_view>

#include "config/config_errors.h"
#include "config/registry_config.h"
#include "config/stream_ini_file.h"
#include "config/value_cipher.h"
#include "system/file_store.h"

class TConfig {
public:
  explicit TConfig(IFileStore& files);
  ~TConfig();  // saves when modified, then closes; never throws
  TConfig(const TConfig&) = delete;
  TConfig& operator=(const TConfig&) = delete;

  void OpenIniFile(const std::string& fileName);
  // Opens the registry backend over the tree (on Windows: OpenRegistryConfig).
  void OpenRegistry(std::unique_ptr<IRegistryTree> tree);
  void SetReadOnly(bool readOnly);
  [[nodiscard]] bool IsReadOnly() const;
  void SelectSection(std::string_view section);
  [[nodiscard]] const std::string& GetSection() const { return section_; }
  [[nodiscard]] std::string ReadString(std::string_view key, std::string_view defaultValue) const;
  void WriteString(std::string_view key, std::string_view value);
  void UpdateFile();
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
  [[nodiscard]] IValueCipher& Cipher() const;

  IFileStore& files_;
  std::unique_ptr<TStreamIniFile> ini_;
  std::unique_ptr<TRegistryConfig> registry_;
  IValueCipher* cipher_ = nullptr;
  std::string section_;
  bool modified_ = false;
};
