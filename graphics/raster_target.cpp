#include "graphics/raster_target.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace torv::graphics {

RasterTarget::RasterTarget(ImageBuffer& buffer, const ClipRect& clip, std::uint16_t pixel, std::uint8_t alpha,
                           bool dotted)
    : buffer_(buffer),
      x1_(std::max(clip.x1, 0)),
      y1_(std::max(clip.y1, 0)),
      x2_(std::min(clip.x2, buffer.width())),
      y2_(std::min(clip.y2, buffer.height())),
      pixel_(pixel),
      alpha_(alpha),
      dotted_(dotted) {}

bool RasterTarget::hline(std::int64_t xa, std::int64_t xb, std::int64_t y) {
  if (y < y1_ || y >= y2_) return false;
  std::int64_t left = std::max<std::int64_t>(std::min(xa, xb), x1_);
  std::int64_t right = std::min<std::int64_t>(std::max(xa, xb), x2_ - 1);
  if (left > right) return false;
  fillRun(static_cast<std::int32_t>(left), static_cast<std::int32_t>(y), static_cast<std::int32_t>(right - left + 1));
  return true;
}

bool RasterTarget::hlineStroke(std::int64_t xa, std::int64_t xb, std::int64_t y, DashCounter& dash) {
  if (!dotted_) return hline(xa, xb, y);
  if (y < y1_ || y >= y2_) return false;
  std::int64_t left = std::max<std::int64_t>(std::min(xa, xb), x1_);
  std::int64_t right = std::min<std::int64_t>(std::max(xa, xb), x2_ - 1);
  if (left > right) return false;
  for (std::int64_t x = left; x <= right; ++x) plotStroke(x, y, dash);
  return true;
}

void RasterTarget::fillRun(std::int32_t x, std::int32_t y, std::int32_t count) {
  std::uint16_t* p = buffer_.row(y) + x;
  if (alpha_ != 255) {
    std::uint32_t a = alpha_ >> 3u;
    for (std::int32_t i = 0; i < count; ++i) p[i] = blendPixel565(p[i], pixel_, a);
    return;
  }
  if (count > 7) {
    // Two pixels per 32-bit store once the address is word-aligned.
    if ((reinterpret_cast<std::uintptr_t>(p) & 3u) != 0) {
      *p++ = pixel_;
      --count;
    }
    std::uint32_t pair = pixel_ * 0x10001u;
    for (; count >= 2; count -= 2, p += 2) std::memcpy(std::assume_aligned<4>(p), &pair, 4);
  }
  for (; count > 0; --count) *p++ = pixel_;
}

}  // namespace torv::graphics
