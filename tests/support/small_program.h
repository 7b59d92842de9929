#pragma once
// The bytes of a small but complete x64 Windows program as far as its headers tell: DOS header,
// "PE" header, PE32+ optional header and two sections of raw data, 0x800 bytes, then `tail`.
#include <cstdint>
#include <string>
#include <string_view>

inline std::string SmallProgram(std::string_view tail = {}) {
  std::string bytes(0x800, '\0');
  const auto put = [&bytes](size_t offset, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
      bytes[offset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'M';
  bytes[1] = 'Z';
  put(0x3C, 0x80, 4);
  bytes.replace(0x80, 4, std::string("PE\0\0", 4));
  put(0x84, 0x8664, 2);      // machine
  put(0x86, 2, 2);           // sections
  put(0x94, 0xF0, 2);        // optional header size
  put(0x96, 0x0022, 2);      // executable, large-address aware
  put(0x98, 0x20B, 2);       // PE32+
  put(0x98 + 60, 0x400, 4);  // size of headers
  put(0x188 + 16, 0x200, 4);
  put(0x188 + 20, 0x400, 4);
  put(0x188 + 56, 0x200, 4);
  put(0x188 + 60, 0x600, 4);
  bytes += tail;
  return bytes;
}
