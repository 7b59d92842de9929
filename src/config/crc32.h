#pragma once
// CRC-32 with the common reflected polynomial 0xEDB88320 (the one of zip and PNG).
#include <cstdint>
#include <string_view>

// The register after feeding the bytes into it; start with 0xFFFFFFFF.
[[nodiscard]] uint32_t Crc32Update(uint32_t crc, std::string_view bytes) noexcept;
// The usual CRC-32: started with all bits set and inverted at the end ("123456789" gives 0xCBF43926).
[[nodiscard]] uint32_t Crc32(std::string_view bytes) noexcept;
