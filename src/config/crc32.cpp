/*
 * Runs bytes through a 256-entry table built at compile time, so each byte costs one look-up
 * instead of eight shift steps.
 */
#include "config/crc32.h"


namespace {

struct TTable {
  uint32_t Of[256];
};

constexpr TTable MakeTable() {
  TTable table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // A set low bit is shifted out and folds the polynomial in.
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table.Of[n] = c;
  }
  return table;
}

constexpr TTable kTable = MakeTable();

}  // namespace

uint32_t Crc32Update(uint32_t crc, std::string_view bytes) noexcept {
  for (const char ch : bytes) crc = kTable.Of[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
  return crc;
}

uint32_t Crc32(std::string_view bytes) noexcept { return ~Crc32Update(0xFFFFFFFFu, bytes); }
