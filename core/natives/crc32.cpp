/*
 * Computes a CRC-32 one byte at a time from a 256-entry table built at compile time.
 */
#include "core/natives/crc32.h"

#include <array>
#include <cstdint>

namespace torv::natives {

namespace {

constexpr std::array<std::uint32_t, 256> makeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; n++) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; k++) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

}  // namespace

std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* bytes, std::int32_t count) {
  std::uint32_t c = ~crc;
  // The low byte of c picks the entry. A count of 0 returns crc unchanged, since the two
  // inversions cancel.
  for (std::int32_t i = 0; i < count; i++) c = kTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

}  // namespace torv::natives
