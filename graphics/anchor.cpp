/*
 * Tests an anchor by counting the set bits under each axis's mask.
 */
#include "graphics/anchor.h"

#include <bit>

namespace torv::graphics {

bool isValidAnchor(std::int32_t value, std::int32_t illegalBit) {
  if (value == 0) return true;
  // The masks below overlook bits above 64, so 148 (128 + 16 + 4) must fail here.
  if (value < 1 || value > 127 || (value & illegalBit) != 0) return false;
  auto bits = [value](std::int32_t mask) { return std::popcount(static_cast<std::uint32_t>(value & mask)); };
  return bits(anchor::kHCenter | anchor::kLeft | anchor::kRight) == 1 &&
         bits(anchor::kVCenter | anchor::kTop | anchor::kBottom | anchor::kBaseline) == 1;
}

}  // namespace torv::graphics
