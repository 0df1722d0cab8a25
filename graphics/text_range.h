// The range check of Font.charsWidth and Font.substringWidth: whether
// [offset, offset + length) lies within a text of size characters. The sum is
// 64-bit, so an offset and a length that wrap 32 bits are refused too.
#pragma once

#include <cstdint>

namespace torv::graphics {

constexpr bool textRangeWithin(std::int64_t size, std::int32_t offset, std::int32_t length) {
  return offset >= 0 && length >= 0 && std::int64_t{offset} + length <= size;
}

}  // namespace torv::graphics
