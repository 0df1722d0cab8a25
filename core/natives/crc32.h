// CRC-32 as archives and compressed streams use it: reflected polynomial
// 0xEDB88320, inverted before and after, so that a result can be fed back in
// to continue over more bytes (start with 0).
#pragma once

#include <cstdint>

namespace torv::natives {

std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* bytes, std::int32_t count);

}  // namespace torv::natives
