/*
 * Declares a store that takes a path on each call; what it keeps between calls is a text coding
 * and the last read error.
 */
#pragma once
// IFileStore over the Win32 file API, with long-path prefixes and wide names.
#include "fs/file_store.h"
#include "text/win/win_text_coding.h"

class WinFileStore final : public IFileStore {
public:
  TReadResult ReadAll(const std::string& path, std::string& bytes) override;
  [[nodiscard]] uint32_t LastReadError() const override { return lastReadError_; }
  bool ReplaceAll(const std::string& path, std::string_view bytes) override;
  bool Append(const std::string& path, std::string_view bytes) override;
  bool Remove(const std::string& path) override;
  int64_t Size(const std::string& path) override;
  bool ForceDirs(const std::string& folder) override;
  [[nodiscard]] const ITextCoding* TextCoding() const override { return &coding_; }

private:
  WinTextCoding coding_;
  // Set when ReadAll returns Missing or Failed and not cleared by a later success, so read it
  // right after such a result.
  uint32_t lastReadError_ = 0;
};
