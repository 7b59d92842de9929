#pragma once
// TConfig: the facade over one INI backend. Every use constructs it, opens a file, reads or writes a
// few values, saves when it wrote, and destroys it; nothing is held open between uses.
#include <memory>
#include <string>
#include <string_view>

#include "config/config_errors.h"
#include "config/stream_ini_file.h"
#include "system/file_store.h"

class TConfig {
public:
  explicit TConfig(IFileStore& files);
  ~TConfig();  // saves when modified, then closes; never throws
  TConfig(const TConfig&) = delete;
  TConfig& operator=(const TConfig&) = delete;

  void OpenIniFile(const std::string& fileName);
  void SetReadOnly(bool readOnly);
  [[nodiscard]] bool IsReadOnly() const;
  void SelectSection(std::string_view section);
  [[nodiscard]] const std::string& GetSection() const { return section_; }
  [[nodiscard]] std::string ReadString(std::string_view key, std::string_view defaultValue) const;
  void WriteString(std::string_view key, std::string_view value);
  void UpdateFile();
  void Close();

  [[nodiscard]] bool IsOpen() const { return ini_ != nullptr; }
  [[nodiscard]] bool IsModified() const { return modified_; }
  // The INI backend, for tests and the operations built on it; null when closed.
  [[nodiscard]] TStreamIniFile* IniFile() const { return ini_.get(); }

private:
  void CheckOpen(bool forWriting) const;
  void CheckSection(std::string_view key) const;

  IFileStore& files_;
  std::unique_ptr<TStreamIniFile> ini_;
  std::string section_;
  bool modified_ = false;
};
