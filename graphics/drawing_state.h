// The drawing state a Graphics hands to the pixel core: clip, translation,
// colour with its device pixel, stroke. Coordinates given to the rasteriser,
// blitter and text renderer already include the translation.
#pragma once

#include <cstdint>

namespace torv::graphics {

enum class StrokeStyle : std::int32_t { Solid = 0, Dotted = 1 };

// A clip in destination coordinates; x2 and y2 are exclusive.
struct ClipRect {
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool empty() const { return x1 >= x2 || y1 >= y2; }
};

struct DrawingState {
  std::int32_t translateX = 0;
  std::int32_t translateY = 0;
  ClipRect clip;
  std::uint32_t color = 0xFF000000;  // 0xAARRGGBB; the alpha byte blends every primitive
  std::uint16_t pixel = 0;            // the device pixel of color, written by the primitives
  StrokeStyle stroke = StrokeStyle::Solid;

  std::uint8_t alpha() const { return static_cast<std::uint8_t>(color >> 24); }
};

}  // namespace torv::graphics
