// A destination rectangle cut to the clip and the buffer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/anchor.h"
#include "graphics/drawing_state.h"
#include "graphics/image_buffer.h"

namespace torv::graphics {

// The visible part of (x, y, w, h): skipLeft and skipTop pixels are cut off,
// width by height remain (nothing is visible when either is not positive).
struct VisibleRect {
  std::int64_t skipLeft = 0, skipTop = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

inline VisibleRect visiblePart(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, const ClipRect& clip,
                               const ImageBuffer& dst) {
  std::int64_t left = std::max<std::int64_t>(clip.x1, 0), top = std::max<std::int64_t>(clip.y1, 0);
  std::int64_t right = std::min<std::int64_t>(clip.x2, dst.width());
  std::int64_t bottom = std::min<std::int64_t>(clip.y2, dst.height());
  VisibleRect v;
  v.skipLeft = std::max<std::int64_t>(left - x, 0);
  v.skipTop = std::max<std::int64_t>(top - y, 0);
  v.width = std::min(x + w, right) - (x + v.skipLeft);
  v.height = std::min(y + h, bottom) - (y + v.skipTop);
  return v;
}

// Moves an image anchor point to the top-left corner of a w x h box.
inline void anchorToTopLeft(std::int32_t anchorPoint, std::int64_t w, std::int64_t h, std::int64_t& x,
                            std::int64_t& y) {
  std::int32_t horizontal = anchorPoint & (anchor::kHCenter | anchor::kLeft | anchor::kRight);
  std::int32_t vertical = anchorPoint & (anchor::kVCenter | anchor::kTop | anchor::kBottom);
  if (horizontal == anchor::kHCenter) x -= w >> 1;
  else if (horizontal == anchor::kRight) x -= w;
  if (vertical == anchor::kVCenter) y -= h >> 1;
  else if (vertical == anchor::kBottom) y -= h;
}

}  // namespace torv::graphics
