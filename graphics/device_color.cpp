/*
 * Turns a colour or a grey level into a 565 pixel. From depth 8 up the colour is converted
 * directly; below that a level of 0 to 255 picks one of 16, 4 or 2 shades, which then go through
 * the same conversion.
 */
#include "graphics/device_color.h"

#include <array>

#include "graphics/pixel565.h"

namespace torv::graphics {

namespace {

constexpr std::array<std::uint32_t, 4> kRamp4 = {0x000000, 0x6F7B6F, 0x94A394, 0xAEC0AE};
constexpr std::array<std::uint32_t, 16> kRamp16 = {
    0x000000, 0x3A403A, 0x4D544D, 0x5B645B, 0x667166, 0x707B70, 0x788578, 0x808D80,
    0x879587, 0x8D9C8D, 0x93A393, 0x99A999, 0x9FAF9F, 0xA4B5A4, 0xA9BAA9, 0xAEC0AE};

}  // namespace

std::uint16_t devicePixelOfColor(std::uint32_t color, std::int32_t gray, bool grayGiven, std::int32_t depth) {
  if (depth >= 8) return colorToPixel(color);
  std::uint32_t level;
  if (grayGiven) {
    level = static_cast<std::uint32_t>(gray) & 0xFFu;
  } else {
    std::uint32_t r = (color >> 16) & 0xFFu, g = (color >> 8) & 0xFFu, b = color & 0xFFu;
    // The weights sum to 255, so white gives 254, still in the top step of each ramp: 254 >> 4 is
    // 15 and 254 >> 6 is 3.
    level = (r * 76 + g * 150 + b * 29) >> 8;
  }
  switch (depth) {
    case 4: return colorToPixel(kRamp16[level >> 4]);
    case 2: return colorToPixel(kRamp4[level >> 6]);
    case 1: return colorToPixel(level > 127 ? 0xAEC0AEu : 0u);
    default: return 0;
  }
}

std::uint32_t displayColor(std::uint32_t color) { return pixelToColor(colorToPixel(color)); }

}  // namespace torv::graphics
