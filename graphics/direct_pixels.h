// 16-bit pixel arrays (444, 4444 or 565) drawn with a DirectGraphics
// manipulation: a rotation of 0, 90, 180 or 270 degrees and the two flips,
// reduced to three bits R (source rows in reverse), C (source columns in
// reverse) and T (source rows become destination columns).
#pragma once

#include <cstdint>

#include "graphics/drawing_state.h"
#include "graphics/image_buffer.h"

namespace torv::graphics {

namespace manipulation_bits {
inline constexpr std::int32_t kReverseRows = 1;
inline constexpr std::int32_t kReverseColumns = 2;
inline constexpr std::int32_t kTranspose = 4;
}  // namespace manipulation_bits

// The code of a manipulation word (rotation in its low 13 bits,
// FLIP_HORIZONTAL 0x2000, FLIP_VERTICAL 0x4000); -1 for a rotation other
// than 0, 90, 180, 270 or any bit from 0x8000 up.
std::int32_t manipulationCode(std::int32_t manipulation);

// A width x height region of pixels, rows scan entries apart, in format 444,
// 565 or 4444; with alphaNibbles a 4444 pixel's alpha skips (0), writes (15)
// or blends it.
struct PixelSource {
  const std::uint16_t* pixels;
  std::int32_t scan;
  std::int32_t width;
  std::int32_t height;
  std::int32_t format;
  bool alphaNibbles;
};

// Draws the region turned by code with its top-left corner at (x, y), cut
// to the clip and the buffer.
void drawManipulated(ImageBuffer& dst, const ClipRect& clip, const PixelSource& source, std::int32_t code,
                     std::int32_t x, std::int32_t y);

}  // namespace torv::graphics
