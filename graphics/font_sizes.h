// The pixel heights of the MIDP font sizes, from the three size properties.
#pragma once

#include <cstdint>

namespace torv::graphics {

struct FontSizes {
  std::int32_t small = 8;
  std::int32_t medium = 10;
  std::int32_t large = 13;

  // SIZE_SMALL and SIZE_LARGE have their own height, any other size the medium one.
  std::int32_t pixelsFor(std::int32_t midpSize) const;
};

// A size property's value: used when it is not empty and its decimal value
// is 0..72, else the fallback.
std::int32_t fontSizeFromProperty(const char* value, std::int32_t fallback);

// The sizes from the values of "deviceinfo.javafont.sizesmall", "...sizemedium"
// and "...sizelarge" (null when unset).
FontSizes fontSizesFrom(const char* small, const char* medium, const char* large);

}  // namespace torv::graphics
