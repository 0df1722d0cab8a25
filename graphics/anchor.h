// Anchor points of text and images.
#pragma once

#include <cstdint>

namespace torv::graphics {

namespace anchor {
inline constexpr std::int32_t kHCenter = 1;
inline constexpr std::int32_t kVCenter = 2;
inline constexpr std::int32_t kLeft = 4;
inline constexpr std::int32_t kRight = 8;
inline constexpr std::int32_t kTop = 16;
inline constexpr std::int32_t kBottom = 32;
inline constexpr std::int32_t kBaseline = 64;
}  // namespace anchor

// Whether an anchor is acceptable: 0 (drawn as TOP | LEFT), or a value in
// 1..127 without illegalBit and with exactly one horizontal and one vertical
// bit. Text refuses VCENTER, images BASELINE.
bool isValidAnchor(std::int32_t value, std::int32_t illegalBit);

}  // namespace torv::graphics
