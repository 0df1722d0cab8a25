#include "graphics/font_sizes.h"

#include <cstdlib>

#include "graphics/font_engine.h"

namespace torv::graphics {

std::int32_t FontSizes::pixelsFor(std::int32_t midpSize) const {
  if (midpSize == midpfont::kSizeSmall) return small;
  if (midpSize == midpfont::kSizeLarge) return large;
  return medium;
}

std::int32_t fontSizeFromProperty(const char* value, std::int32_t fallback) {
  if (value == nullptr || *value == '\0') return fallback;
  // strtol rather than atoi: the same digits, without undefined behaviour on
  // values beyond the int range, which fall back like any other too large.
  long parsed = std::strtol(value, nullptr, 10);
  return parsed >= 0 && parsed <= 72 ? static_cast<std::int32_t>(parsed) : fallback;
}

FontSizes fontSizesFrom(const char* small, const char* medium, const char* large) {
  FontSizes sizes;
  sizes.small = fontSizeFromProperty(small, sizes.small);
  sizes.medium = fontSizeFromProperty(medium, sizes.medium);
  sizes.large = fontSizeFromProperty(large, sizes.large);
  return sizes;
}

}  // namespace torv::graphics
