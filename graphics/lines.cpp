// Lines and rectangles.
#include <algorithm>
#include <cstdlib>

#include "graphics/bresenham.h"
#include "graphics/raster_lines.h"
#include "graphics/rasteriser.h"

namespace torv::graphics {

namespace {

// The walk of a slanted line along its major axis from the end with the
// smaller major coordinate. major/minor name the axes; toXY maps them back.
template <bool kXMajor>
void walkSlanted(RasterTarget& target, std::int64_t majorStart, std::int64_t minorStart, std::int64_t minorStep,
                 std::uint64_t majorLength, std::uint64_t minorLength, DashCounter& dash) {
  std::int64_t majorLow = kXMajor ? target.x1() : target.y1();
  std::int64_t minorLow = kXMajor ? target.y1() : target.x1();
  // The clip's upper bounds are exclusive, so this is the last minor coordinate inside.
  std::int64_t minorHigh = (kXMajor ? target.y2() : target.x2()) - 1;
  BresenhamWalk walk{majorLength, minorLength};

  // The first step inside the clip on each axis; the later one is where the
  // line enters, if it enters at all (both coordinates move monotonically).
  std::uint64_t enterMajor = majorStart < majorLow ? static_cast<std::uint64_t>(majorLow - majorStart) : 0;
  // How far the minor coordinate must move to get inside the clip; zero or less means that it
  // starts on the inner side of that edge.
  std::int64_t minorGap = minorStep > 0 ? minorLow - minorStart : minorStart - minorHigh;
  std::uint64_t enterMinor = minorGap > 0 ? walk.firstStepReaching(static_cast<std::uint64_t>(minorGap)) : 0;
  std::uint64_t k = std::max(enterMajor, enterMinor);
  // The line ends before it reaches the clip.
  if (k > majorLength) return;

  std::int64_t major = majorStart + static_cast<std::int64_t>(k);
  std::int64_t minor = minorStart + minorStep * static_cast<std::int64_t>(walk.minorAt(k));
  // Position and error are those of step k of the whole line, so clipping does not shift the
  // pixels that remain.
  std::int64_t error = walk.errorAt(k);
  // For lengths 5 and 2, grow is 4 and growWithStep is -6. Five major steps, two of them with a
  // minor step, add 3 * 4 - 2 * 6 = 0, so the error stays bounded.
  std::int64_t grow = 2 * static_cast<std::int64_t>(minorLength);
  std::int64_t growWithStep = grow - 2 * static_cast<std::int64_t>(majorLength);
  for (;;) {
    // The first pixel outside the clip ends the line: it never comes back.
    bool inside = kXMajor ? target.plotStroke(major, minor, dash) : target.plotStroke(minor, major, dash);
    // The test comes after the plot, so the end pixel is drawn too.
    if (!inside || k == majorLength) return;
    if (error < 0) {
      error += grow;
    } else {
      minor += minorStep;
      error += growWithStep;
    }
    ++major;
    ++k;
  }
}

}  // namespace

void strokeLine(RasterTarget& target, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  if (target.clipEmpty()) return;
  DashCounter dash;
  if (x1 == x2 && y1 == y2) {
    target.plotStroke(x1, y1, dash);
    return;
  }
  if (x1 == x2) {
    // A vertical line is cut to the clip before the loop, so a very long one costs only its
    // visible pixels. Both ends belong to the line, hence the - 1 on the exclusive y2().
    if (x1 < target.x1() || x1 >= target.x2()) return;
    std::int64_t top = std::max<std::int64_t>(std::min(y1, y2), target.y1());
    std::int64_t bottom = std::min<std::int64_t>(std::max(y1, y2), target.y2() - 1);
    for (std::int64_t y = top; y <= bottom; ++y) target.plotStroke(x1, y, dash);
    return;
  }
  if (y1 == y2) {
    target.hlineStroke(x1, x2, y1, dash);
    return;
  }
  auto dx = static_cast<std::uint64_t>(std::llabs(x2 - x1));
  auto dy = static_cast<std::uint64_t>(std::llabs(y2 - y1));
  // An exact diagonal, dx == dy, goes to the branch that walks along y.
  if (dy < dx) {
    // walkSlanted only counts its major coordinate up, so the ends are swapped together: (10,
    // 0)-(0, 4) is walked from (0, 4) with a minor step of -1. Equal minor coordinates were
    // handled above, so the step is truly 1 or -1.
    if (x2 < x1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    walkSlanted<true>(target, x1, y1, y2 > y1 ? 1 : -1, dx, dy, dash);
  } else {
    if (y2 < y1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    walkSlanted<false>(target, y1, x1, x2 > x1 ? 1 : -1, dy, dx, dash);
  }
}

void fillRectangle(RasterTarget& target, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  if (w <= 0 || h <= 0) return;
  std::int64_t left = std::max<std::int64_t>(x, target.x1());
  std::int64_t right = std::min<std::int64_t>(x + w, target.x2());
  std::int64_t top = std::max<std::int64_t>(y, target.y1());
  std::int64_t bottom = std::min<std::int64_t>(y + h, target.y2());
  // This also catches an empty clip. With x = -3, w = 10 and a clip from 0 to 5, left is 0 and
  // right is 5, so each run has 5 pixels.
  if (left >= right || top >= bottom) return;
  for (std::int64_t row = top; row < bottom; ++row)
    target.fillRun(static_cast<std::int32_t>(left), static_cast<std::int32_t>(row),
                   static_cast<std::int32_t>(right - left));
}

void drawLine(ImageBuffer& buffer, const DrawingState& state, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2) {
  RasterTarget target(buffer, state, state.stroke == StrokeStyle::Dotted);
  strokeLine(target, x1, y1, x2, y2);
}

void drawRect(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
              std::int32_t h) {
  if (w < 0 || h < 0) return;
  RasterTarget target(buffer, state, state.stroke == StrokeStyle::Dotted);
  // The sums are 64-bit because x + w may pass the 32-bit range. The outline includes right and
  // bottom, so it spans w + 1 by h + 1 pixels.
  std::int64_t right = std::int64_t{x} + w, bottom = std::int64_t{y} + h;
  // Without width or height the outline is one line, or one point when both are 0.
  if (w == 0 || h == 0) {
    strokeLine(target, x, y, right, bottom);
  } else if ((w == 1 && h == 1) || (!target.dotted() && (w < 2 || h < 2))) {
    // A rectangle this thin has no interior, so filling it covers the same pixels as the outline.
    // A dotted one is filled only at 1 x 1; otherwise its sides are stroked to keep the dashes.
    fillRectangle(target, x, y, std::int64_t{w} + 1, std::int64_t{h} + 1);
  } else {
    // Each strokeLine call starts its own DashCounter, so the dash pattern begins anew on every
    // side.
    strokeLine(target, x, y, right, y);
    strokeLine(target, right, y, right, bottom);
    strokeLine(target, right, bottom, x, bottom);
    strokeLine(target, x, bottom, x, y);
  }
}

void fillRect(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
              std::int32_t h) {
  // The dotted argument is false, so fills ignore the stroke style.
  RasterTarget target(buffer, state, false);
  fillRectangle(target, x, y, w, h);
}

}  // namespace torv::graphics
