/*
 * Cuts horizontal runs to the clip and writes them as 16-bit pixels. The constructor narrows the
 * clip to the buffer once; hline relies on that and passes the remaining run to fillRun, which
 * makes no bounds check of its own. Partial alpha is blended pixel by pixel, while full alpha is
 * written as 32-bit pairs through memset or fillWords.
 */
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
  // Holds for a run beside the clip and for a clip with no columns alike.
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

namespace {

// Fills words 32-bit words at dest (4-byte aligned) with value, 32 bytes a
// round: on ARM two four-register stores, as the C library's memset does.
void fillWords(std::uint8_t* dest, std::uint32_t value, std::size_t words) {
  std::size_t rounds = words >> 3;
#if defined(__arm__)
  // The assembly loop tests its count at the bottom, so zero rounds must not enter it.
  if (rounds != 0) {
    // The fixed registers give stmia its list in ascending order.
    register std::uint32_t a asm("r4") = value;
    register std::uint32_t b asm("r5") = value;
    register std::uint32_t c asm("r6") = value;
    register std::uint32_t d asm("r7") = value;
    asm volatile(
        "1:\n\t"
        "stmia %[p]!, {%[a], %[b], %[c], %[d]}\n\t"
        "stmia %[p]!, {%[a], %[b], %[c], %[d]}\n\t"
        "subs %[n], %[n], #1\n\t"
        "bne 1b"
        : [p] "+r"(dest), [n] "+r"(rounds)
        : [a] "r"(a), [b] "r"(b), [c] "r"(c), [d] "r"(d)
        : "memory", "cc");
  }
#else
  for (; rounds > 0; --rounds, dest += 32) {
    for (std::size_t k = 0; k < 8; ++k) std::memcpy(dest + k * 4, &value, 4);
  }
#endif
  // Stores what the 8-word rounds left: 19 words make two rounds and 3 single stores.
  for (words &= 7; words > 0; --words, dest += 4) std::memcpy(dest, &value, 4);
}

}  // namespace

void RasterTarget::fillRun(std::int32_t x, std::int32_t y, std::int32_t count) {
  std::uint16_t* p = buffer_.row(y) + x;
  if (alpha_ != 255) {
    // Alpha drops to five bits, 0 to 31, for the blend.
    std::uint32_t a = alpha_ >> 3u;
#pragma GCC unroll 4
    for (std::int32_t i = 0; i < count; ++i) p[i] = blendPixel565(p[i], pixel_, a);
    return;
  }
  if (count > 7) {
    // Pixels are 2-byte aligned, so one single write at most reaches the 4-byte alignment that
    // assume_aligned promises below.
    if ((reinterpret_cast<std::uintptr_t>(p) & 3u) != 0) {
      *p++ = pixel_;
      --count;
    }
    // Two copies of the pixel in one word: 0x1234 becomes 0x12341234.
    std::uint32_t pair = pixel_ * 0x10001u;
    std::size_t words = static_cast<std::size_t>(count) >> 1;
    if ((pair & 0xFFu) * 0x01010101u == pair) {
      // Both bytes alike (black, white, ...): the C library's fill.
      std::memset(p, static_cast<int>(pair & 0xFFu), words * 4);
    } else {
      fillWords(std::assume_aligned<4>(reinterpret_cast<std::uint8_t*>(p)), pair, words);
    }
    p += words * 2;
    // An odd count leaves one pixel: 10 from a misaligned start are 1 single, 4 words and 1 here.
    count &= 1;
  }
  for (; count > 0; --count) *p++ = pixel_;
}

}  // namespace torv::graphics
