#pragma once
// Whole-file reads and writes of the configuration and the log, behind an interface so that the
// logic above it runs natively in tests. The Win32 implementation is WinFileStore.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/read_result.h"
#include "text/text_coding.h"

class IFileStore {
public:
  virtual ~IFileStore() = default;
  // Reads all bytes while denying other processes write access. Missing: no such file.
  // Failed: the file exists (or may) but could not be read.
  virtual TReadResult ReadAll(const std::string& path, std::string& bytes) = 0;
  // The platform's error of this store's last ReadAll that did not answer Ok; 0 when not told.
  [[nodiscard]] virtual uint32_t LastReadError() const { return 0; }
  // Writes a temporary file in the same folder and moves it over the old file in one step, so that
  // a crash or a full disk leaves the old file whole. Where no temporary file can be made (a folder
  // that refuses new files), the file is written in place.
  virtual bool ReplaceAll(const std::string& path, std::string_view bytes) = 0;
  // Appends to the file, creating it when missing.
  virtual bool Append(const std::string& path, std::string_view bytes) = 0;
  // Deletes the file; true when it is gone afterwards (also when it was never there).
  virtual bool Remove(const std::string& path) = 0;
  // Size in bytes, -1 when missing or unreadable.
  virtual int64_t Size(const std::string& path) = 0;
  // Creates the folder with every missing level.
  virtual bool ForceDirs(const std::string& folder) = 0;
  // How the system's 8-bit text converts to and from UTF-8; null where that is not known, and files
  // saved as UTF-8 are then taken byte for byte.
  [[nodiscard]] virtual const ITextCoding* TextCoding() const { return nullptr; }
};
