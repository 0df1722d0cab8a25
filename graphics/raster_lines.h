// Straight strokes shared by the primitives, on 64-bit coordinates (a
// coordinate plus a size leaves the 32-bit range).
#pragma once

#include <cstdint>

#include "graphics/raster_target.h"

namespace torv::graphics {

// A line with its own dash pattern. The walk starts where the line enters the
// clip, so a line that is mostly outside costs no more than its visible part.
void strokeLine(RasterTarget& target, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);

// The clipped rectangle filled row by row; nothing when w or h is not positive.
void fillRectangle(RasterTarget& target, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);

}  // namespace torv::graphics
