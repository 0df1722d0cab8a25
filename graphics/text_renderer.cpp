// drawText of the glyph cache: glyphs from the pool into a buffer.
#include <algorithm>

#include "graphics/anchor.h"
#include "graphics/glyph_cache.h"
#include "graphics/raster_target.h"

namespace torv::graphics {

namespace {

// One glyph with its box at (left, top); rows and columns outside the clip
// are skipped, and a box wholly inside it is written without tests.
void drawGlyph(RasterTarget& target, const std::uint8_t* bits, const GlyphCache::GlyphRecord& g, std::int64_t left,
               std::int64_t top) {
  std::int32_t rowBytes = (g.width + 7) >> 3;
  std::int64_t firstRow = std::max<std::int64_t>(0, target.y1() - top);
  std::int64_t endRow = std::min<std::int64_t>(g.rows, target.y2() - top);
  std::int64_t firstCol = std::max<std::int64_t>(0, target.x1() - left);
  std::int64_t endCol = std::min<std::int64_t>(g.width, target.x2() - left);
  for (std::int64_t row = firstRow; row < endRow; ++row) {
    const std::uint8_t* line = bits + row * rowBytes;
    for (std::int64_t col = firstCol; col < endCol; ++col)
      if (line[col >> 3] & (0x80 >> (col & 7))) target.put(left + col, top + row);
  }
}

}  // namespace

void GlyphCache::drawText(ImageBuffer* buffer, const ClipRect& clip, std::uint16_t pixel, std::uint8_t alpha,
                          std::int32_t face, std::int32_t style, std::int32_t size, std::int64_t x, std::int64_t y,
                          std::int32_t anchor, const char16_t* chars, std::int64_t n) {
  if (buffer == nullptr) return;
  RasterTarget target(*buffer, clip, pixel, alpha, false);
  selectFont(face, style, size);
  if (target.clipEmpty()) return;
  if (anchor & anchor::kBottom) {
    y -= current_->ascent + current_->descent;
  } else if (anchor & anchor::kBaseline) {
    y -= current_->ascent;
  }
  if (anchor & (anchor::kHCenter | anchor::kRight)) {
    // Aligned by the ink, so RIGHT ends the last glyph's pixels at x.
    std::int64_t extent = measureText(face, style, size, chars, n).extent;
    x -= (anchor & anchor::kHCenter) ? extent >> 1 : extent;
  }
  std::int64_t pen = x;
  for (std::int64_t i = 0; i < n && pen < target.x2(); ++i) {
    const GlyphRecord& g = lookupGlyph(chars[i]);
    drawGlyph(target, pool_.get() + g.offset, g, pen, y);
    pen += g.advance;
  }
}

}  // namespace torv::graphics
