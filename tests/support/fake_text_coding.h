/*
 * Converts between UTF-8 and single ANSI bytes by way of Unicode code points. Both directions
 * search the one table kLetters, so a letter added there works both ways. The file store at the
 * end passes its file operations to the public Memory, where a test can prepare and inspect files,
 * and answers TextCoding with its own Coding.
 */
#pragma once
// ITextCoding for native tests: ASCII and a few Czech letters of code page 1250; characters outside
// it become "?", as the platform's default character. Invalid UTF-8 is refused.
#include <string>
#include <string_view>

#include "text/text_coding.h"

class FakeTextCoding final : public ITextCoding {
public:
  bool Utf8ToAnsi(std::string_view utf8, std::string& ansi) const override {
    ansi.clear();
    for (size_t i = 0; i < utf8.size();) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      // The lead byte's high bits give the sequence length; a stray continuation byte such as 0x8D
      // gives 0 and is refused.
      size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
      // Checked before the inner loop, which would otherwise read past the end of a cut-off
      // sequence. On refusal ansi keeps what was converted so far.
      if (length == 0 || i + length > utf8.size()) return false;
      // Drops the length bits. For Č, bytes C4 8C: 0xC4 & 0x1F is 4, then 4 << 6 | 0x0C is 0x10C,
      // which the table maps to 0xC8.
      unsigned code = length == 1 ? c : c & (0xFF >> (length + 1));
      for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + k]);
        if ((next & 0xC0) != 0x80) return false;
        code = code << 6 | (next & 0x3F);
      }
      i += length;
      if (code < 0x80) {
        ansi += static_cast<char>(code);
        continue;
      }
      char mapped = '?';
      for (const Letter& letter : kLetters)
        if (letter.unicode == code) mapped = static_cast<char>(letter.ansi);
      ansi += mapped;
    }
    return true;
  }

  std::string AnsiToUtf8(std::string_view ansi) const override {
    std::string utf8;
    for (const char ch : ansi) {
      const auto c = static_cast<unsigned char>(ch);
      // A high byte missing from the table becomes U+FFFD, written below as EF BF BD.
      unsigned code = c < 0x80 ? c : 0xFFFD;
      for (const Letter& letter : kLetters)
        if (letter.ansi == c) code = letter.unicode;
      if (code < 0x80) {
        utf8 += static_cast<char>(code);
      } else if (code < 0x800) {
        utf8 += static_cast<char>(0xC0 | code >> 6);
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        utf8 += static_cast<char>(0xE0 | code >> 12);
        utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
      }
    }
    return utf8;
  }

private:
  struct Letter {
    unsigned char ansi;
    unsigned unicode;
  };
  // Č č Ú ú Í í Š š Ř ř Ž ž á é ě ů ý
  static constexpr Letter kLetters[] = {
      {0xC8, 0x10C}, {0xE8, 0x10D}, {0xDA, 0xDA}, {0xFA, 0xFA}, {0xCD, 0xCD}, {0xED, 0xED},
      {0x8A, 0x160}, {0x9A, 0x161}, {0xD8, 0x158}, {0xF8, 0x159}, {0x8E, 0x17D}, {0x9E, 0x17E},
      {0xE1, 0xE1},  {0xE9, 0xE9},  {0xEC, 0x11B}, {0xF9, 0x16F}, {0xFD, 0xFD},
  };
};

// A file store in memory that knows the fake coding.
#include "support/memory_file_store.h"

class CodingMemoryFileStore : public IFileStore {
public:
  MemoryFileStore Memory;
  FakeTextCoding Coding;
  TReadResult ReadAll(const std::string& path, std::string& bytes) override { return Memory.ReadAll(path, bytes); }
  bool ReplaceAll(const std::string& path, std::string_view bytes) override { return Memory.ReplaceAll(path, bytes); }
  bool Append(const std::string& path, std::string_view bytes) override { return Memory.Append(path, bytes); }
  bool Remove(const std::string& path) override { return Memory.Remove(path); }
  int64_t Size(const std::string& path) override { return Memory.Size(path); }
  bool ForceDirs(const std::string& folder) override { return Memory.ForceDirs(folder); }
  // Memory.Coding is not consulted, so setting it changes nothing here.
  const ITextCoding* TextCoding() const override { return &Coding; }
};
