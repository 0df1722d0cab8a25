// ARGB arrays in and out of a buffer, and copyArea.
#include <algorithm>
#include <cstring>

#include "graphics/blitter.h"
#include "graphics/pixel565.h"
#include "graphics/visible_rect.h"

namespace torv::graphics {

namespace {

// Whether rows of w values starting at offset, offset + scan, ...,
// offset + scan·(h − 1) all lie inside an array of length values. The row
// starts move linearly, so the first and the last row bound all the others;
// everything is 64-bit, so no sum wraps.
bool rowsInside(std::size_t length, std::int64_t offset, std::int64_t scan, std::int64_t w, std::int64_t h) {
  auto size = static_cast<std::int64_t>(length);
  if (offset < 0 || offset >= size) return false;
  std::int64_t lastRow = offset + scan * (h - 1);
  std::int64_t lowest = std::min(offset, lastRow), highest = std::max(offset, lastRow);
  return lowest >= 0 && highest + w <= size;
}

// One ARGB value composited over one pixel. There is no branch: an opaque
// value blends at weight 32, which gives the source exactly; a clear one at
// 0 keeps the pixel. The weight comes from the table in one load, which the
// emulator runs in fewer steps than the shifts and add that compute it.
inline std::uint16_t blendColor(std::uint16_t pixel, std::uint32_t value, const std::uint8_t* weights) {
  // spreadPixel(colorToPixel(value)), straight from the colour.
  std::uint32_t source = ((value >> 8) & 0xF800u) | ((value << 11) & 0x07E00000u) | ((value >> 3) & 0x1Fu);
  return foldSpread(blendSpread(spreadPixel(pixel), source, weights[value >> 24]));
}

// drawRGB's row with alpha, sixteen pixels a round: every access of a round
// is at a fixed offset from two pointers that move once per round, and the
// emulator pays its cost per translated block once per sixteen pixels.
//
// A function of its own (under 2 KB), aligned so that it never spans two
// 4 KB pages: the emulator translates a loop that crosses a page boundary
// as two blocks it cannot chain directly, and the loop then runs at about
// half its rate, in whatever build the linker happens to place it so.
[[gnu::noinline, gnu::aligned(2048)]] void blendRow(std::uint16_t* out, const std::int32_t* in, std::int32_t columns) {
  constexpr std::int32_t kRound = 16;
  // The table through a local pointer: indexed directly, it led the
  // compiler to hoist a round's loads ahead and spill them to the stack.
  const std::uint8_t* weights = kAlphaWeights.of;
  std::int32_t rounds = columns / kRound;
  for (std::int32_t k = 0; k < rounds; ++k) {
#pragma GCC unroll 16
    for (std::int32_t i = 0; i < kRound; ++i) out[i] = blendColor(out[i], static_cast<std::uint32_t>(in[i]), weights);
    out += kRound;
    in += kRound;
  }
  for (std::int32_t i = 0; i < columns % kRound; ++i) out[i] = blendColor(out[i], static_cast<std::uint32_t>(in[i]), weights);
}

}  // namespace

TransferResult drawRgb(ImageBuffer& dst, const ClipRect& clip, std::span<const std::int32_t> rgb, std::int32_t offset,
                       std::int32_t scan, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       bool processAlpha) {
  if (w == 0 || h == 0) return TransferResult::Done;
  auto length = static_cast<std::int64_t>(rgb.size());
  if (w < 0 || h < 0 || !rowsInside(rgb.size(), offset, scan, w, h) || std::int64_t{scan} > length ||
      -std::int64_t{scan} > length)
    return TransferResult::ArrayIndexOutOfBounds;
  VisibleRect visible = visiblePart(x, y, w, h, clip, dst);
  if (visible.empty()) return TransferResult::Done;
  std::int64_t first = std::int64_t{offset} + visible.skipTop * scan + visible.skipLeft;
  auto dstX = static_cast<std::int32_t>(x + visible.skipLeft);
  auto dstY = static_cast<std::int32_t>(y + visible.skipTop);
  auto columns = static_cast<std::int32_t>(visible.width);
  auto rows = static_cast<std::int32_t>(visible.height);
  for (std::int32_t j = 0; j < rows; ++j) {
    const std::int32_t* in = rgb.data() + (first + std::int64_t{j} * scan);
    std::uint16_t* out = dst.row(dstY + j) + dstX;
    if (!processAlpha) {
#pragma GCC unroll 4
      for (std::int32_t i = 0; i < columns; ++i) out[i] = colorToPixel(static_cast<std::uint32_t>(in[i]));
      continue;
    }
    blendRow(out, in, columns);
  }
  return TransferResult::Done;
}

TransferResult getRgb(const ImageBuffer& src, std::span<const std::uint8_t> sourcePlane, std::span<std::int32_t> rgb,
                      std::int32_t offset, std::int32_t scan, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h) {
  if (w == 0 || h == 0) return TransferResult::Done;
  std::int64_t x64 = x, y64 = y, w64 = w, h64 = h, scan64 = scan;
  if (x < 0 || y < 0 || w < 0 || h < 0 || x64 + w64 > src.width() || y64 + h64 > src.height() ||
      (scan64 < 0 ? -scan64 : scan64) < w64)
    return TransferResult::IllegalArgument;
  if (!rowsInside(rgb.size(), offset, scan, w, h)) return TransferResult::ArrayIndexOutOfBounds;
  std::uint16_t flags = src.flags();
  bool transparent = (flags & image_flags::kTransparent) != 0;
  bool keyed = transparent && (flags & image_flags::kColorKey) != 0;
  bool planed = transparent && !keyed &&
                sourcePlane.size() >= std::size_t(src.width()) * std::size_t(src.height());
  for (std::int32_t r = 0; r < h; ++r) {
    std::int32_t* out = rgb.data() + (offset + std::int64_t{r} * scan64);
    const std::uint16_t* in = src.row(y + r) + x;
    for (std::int32_t c = 0; c < w; ++c) {
      std::uint32_t alpha = 0xFF;
      if (keyed) alpha = in[c] == src.colorKey() ? 0 : 0xFF;
      else if (planed) alpha = sourcePlane[std::size_t(y + r) * std::size_t(src.width()) + std::size_t(x + c)];
      out[c] = static_cast<std::int32_t>(pixelToColor(in[c]) | (alpha << 24));
    }
  }
  return TransferResult::Done;
}

TransferResult copyArea(ImageBuffer& image, const ClipRect& clip, std::int32_t xs, std::int32_t ys, std::int32_t w,
                        std::int32_t h, std::int32_t xd, std::int32_t yd, std::int32_t anchorPoint) {
  if (xs < 0 || ys < 0 || std::int64_t{w} > std::int64_t{image.width()} - xs ||
      std::int64_t{h} > std::int64_t{image.height()} - ys)
    return TransferResult::IllegalArgument;
  std::int64_t left = xd, top = yd;
  anchorToTopLeft(anchorPoint, w, h, left, top);
  VisibleRect visible = visiblePart(left, top, w, h, clip, image);
  if (visible.empty()) return TransferResult::Done;
  auto toX = static_cast<std::int32_t>(left + visible.skipLeft), toY = static_cast<std::int32_t>(top + visible.skipTop);
  auto fromX = static_cast<std::int32_t>(xs + visible.skipLeft), fromY = static_cast<std::int32_t>(ys + visible.skipTop);
  auto rows = static_cast<std::int32_t>(visible.height);
  std::size_t bytes = std::size_t(visible.width) * 2;
  // Rows move in the order that never overwrites a row before it is read.
  for (std::int32_t k = 0; k < rows; ++k) {
    std::int32_t r = toY < fromY ? k : rows - 1 - k;
    std::memmove(image.row(toY + r) + toX, image.row(fromY + r) + fromX, bytes);
  }
  return TransferResult::Done;
}

}  // namespace torv::graphics
