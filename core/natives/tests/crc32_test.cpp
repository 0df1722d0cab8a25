// CRC-32 against its check value and against zlib's, whole and continued.
#include "core/natives/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using torv::natives::crc32Update;

const std::uint8_t* bytes(const char* s) { return reinterpret_cast<const std::uint8_t*>(s); }

TEST(Crc32, MatchesTheStandardCheckValue) {
  EXPECT_EQ(0xCBF43926u, crc32Update(0, bytes("123456789"), 9));
  EXPECT_EQ(0u, crc32Update(0, bytes(""), 0));
  // With no bytes to read, the starting value must come back unchanged, even a non-zero one.
  EXPECT_EQ(0x12345678u, crc32Update(0x12345678u, bytes("x"), 0));
}

TEST(Crc32, ContinuesFromAnEarlierResultLikeZlib) {
  // The fixed seed gives the same bytes on each run, so a failing split can be reproduced.
  std::mt19937 random(7);
  std::vector<std::uint8_t> data(4096);
  for (std::uint8_t& b : data) b = static_cast<std::uint8_t>(random());
  // 0 and 4096 leave one part empty; the first result goes straight in as the second call's start.
  for (std::int32_t split : {0, 1, 255, 2048, 4095, 4096}) {
    std::uint32_t first = crc32Update(0, data.data(), split);
    std::uint32_t both = crc32Update(first, data.data() + split, 4096 - split);
    EXPECT_EQ(static_cast<std::uint32_t>(::crc32(0, data.data(), 4096)), both) << "split " << split;
  }
}

}  // namespace
