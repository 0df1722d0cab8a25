// What every primitive draws through: the buffer, the clip (always within
// the buffer), the pixel with its alpha, and the dotted-stroke counter.
#pragma once

#include <cstdint>

#include "graphics/drawing_state.h"
#include "graphics/image_buffer.h"
#include "graphics/pixel565.h"

namespace torv::graphics {

// The dotted stroke: 4 pixels drawn, 3 skipped. A counter at 0 or above draws;
// it moves on after every pixel that lies inside the clip.
class DashCounter {
 public:
  explicit DashCounter(std::int32_t start = 3) : count_(start) {}
  bool draws() const { return count_ >= 0; }
  void advance() { count_ = count_ < -2 ? 3 : count_ - 1; }

 private:
  std::int32_t count_;
};

class RasterTarget {
 public:
  RasterTarget(ImageBuffer& buffer, const ClipRect& clip, std::uint16_t pixel, std::uint8_t alpha, bool dotted);
  RasterTarget(ImageBuffer& buffer, const DrawingState& state, bool dotted)
      : RasterTarget(buffer, state.clip, state.pixel, state.alpha(), dotted) {}

  std::int32_t x1() const { return x1_; }
  std::int32_t y1() const { return y1_; }
  std::int32_t x2() const { return x2_; }  // exclusive
  std::int32_t y2() const { return y2_; }  // exclusive
  bool clipEmpty() const { return x1_ >= x2_ || y1_ >= y2_; }
  bool dotted() const { return dotted_; }
  bool inside(std::int64_t x, std::int64_t y) const { return x >= x1_ && x < x2_ && y >= y1_ && y < y2_; }

  // Writes one pixel known to lie inside the clip.
  void put(std::int64_t x, std::int64_t y) {
    std::uint16_t* p = buffer_.row(static_cast<std::int32_t>(y)) + x;
    *p = composite(*p, pixel_, alpha_);
  }
  // One clipped pixel; false when it was clipped.
  bool plot(std::int64_t x, std::int64_t y) {
    if (!inside(x, y)) return false;
    put(x, y);
    return true;
  }
  // One pixel of an outline: clipped, and with the dotted stroke only every
  // pixel the counter allows.
  bool plotStroke(std::int64_t x, std::int64_t y, DashCounter& dash) {
    if (!inside(x, y)) return false;
    if (!dotted_ || dash.draws()) put(x, y);
    dash.advance();
    return true;
  }
  // The run from min(xa, xb) to max(xa, xb) on row y, clipped; solid. False
  // when nothing of it is visible.
  bool hline(std::int64_t xa, std::int64_t xb, std::int64_t y);
  // The same run left to right with the dotted stroke.
  bool hlineStroke(std::int64_t xa, std::int64_t xb, std::int64_t y, DashCounter& dash);
  // count solid pixels from (x, y) rightwards, all inside the clip.
  void fillRun(std::int32_t x, std::int32_t y, std::int32_t count);

 private:
  ImageBuffer& buffer_;
  std::int32_t x1_, y1_, x2_, y2_;
  std::uint16_t pixel_;
  std::uint8_t alpha_;
  bool dotted_;
};

}  // namespace torv::graphics
