/*
 * Draws a region of 16-bit pixels rotated and flipped. The manipulation word is first reduced to a
 * three-bit code; drawing then walks the visible destination pixels and uses the code to find the
 * source pixel of each. The visible part is worked out before the loops, which make no bounds test
 * of their own.
 */
#include "graphics/direct_pixels.h"

#include <cstring>

#include "graphics/pixel565.h"
#include "graphics/visible_rect.h"

namespace torv::graphics {

std::int32_t manipulationCode(std::int32_t manipulation) {
  if (manipulation < 0 || manipulation >= 0x8000) return -1;
  std::int32_t code;
  switch (manipulation & 0x1FFF) {
    case 0: code = 0; break;
    case 90: code = 6; break;
    case 180: code = 3; break;
    case 270: code = 5; break;
    default: return -1;
  }
  // A flip acts on the rotated picture. Once turned, destination columns are source rows, so a
  // horizontal flip toggles the row bit instead of the column bit: 90 degrees with it is 6 ^ 1 =
  // 7.
  bool horizontal = (manipulation & 0x2000) != 0, vertical = (manipulation & 0x4000) != 0;
  bool turned = code == 5 || code == 6;
  if (horizontal && vertical) return code ^ 3;
  if (horizontal) return code ^ (turned ? 1 : 2);
  if (vertical) return code ^ (turned ? 2 : 1);
  return code;
}

namespace {

// 4-bit channels widened to 565.
std::uint16_t from444(std::uint16_t v) {
  // The added low bits stay zero, so a full channel of 15 becomes 30 in red and blue and 60 in
  // green.
  std::uint32_t r = (v >> 8) & 0xF, g = (v >> 4) & 0xF, b = v & 0xF;
  return static_cast<std::uint16_t>(((r << 1) << 11) | ((g << 2) << 5) | (b << 1));
}

}  // namespace

void drawManipulated(ImageBuffer& dst, const ClipRect& clip, const PixelSource& source, std::int32_t code,
                     std::int32_t x, std::int32_t y) {
  using namespace manipulation_bits;
  bool transpose = (code & kTranspose) != 0;
  std::int64_t dw = transpose ? source.height : source.width;
  std::int64_t dh = transpose ? source.width : source.height;
  VisibleRect v = visiblePart(x, y, dw, dh, clip, dst);
  if (v.empty()) return;
  bool reverseRows = (code & kReverseRows) != 0, reverseColumns = (code & kReverseColumns) != 0;
  for (std::int64_t j = v.skipTop; j < v.skipTop + v.height; ++j) {
    std::uint16_t* out = dst.row(static_cast<std::int32_t>(y + j)) + (x + v.skipLeft);
    // Only an unturned 565 row has the destination's order and format, so it alone can be copied
    // whole, at 2 bytes a pixel.
    if (code == 0 && source.format == 565) {
      std::memcpy(out, source.pixels + j * source.scan + v.skipLeft, static_cast<std::size_t>(v.width) * 2);
      continue;
    }
    // Destination (i, j) takes source column c of row r.
    for (std::int64_t i = v.skipLeft; i < v.skipLeft + v.width; ++i, ++out) {
      std::int64_t c = transpose ? j : i, r = transpose ? i : j;
      // For 90 degrees (code 6) and a source 4 wide, destination (0, 0) starts with c = 0 and r =
      // 0; c becomes 3, the upper right source pixel.
      if (reverseColumns) c = source.width - 1 - c;
      if (reverseRows) r = source.height - 1 - r;
      std::uint16_t value = source.pixels[r * source.scan + c];
      if (source.format == 565) {
        *out = value;
        continue;
      }
      std::uint16_t pixel = from444(value);
      std::uint32_t alpha = value >> 12;
      if (!source.alphaNibbles || alpha == 0xF)
        *out = pixel;
      else if (alpha != 0)
        *out = blendPixel565(*out, pixel, alpha * 2);
    }
  }
}

}  // namespace torv::graphics
