// The quarter ellipse shared by round rectangles and arcs, the quadrants a
// quarter point is mirrored into, and the plots that draw a quarter point as
// an outline or as fill rows. All terms are 64-bit: radii reach 32767.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/raster_target.h"

namespace torv::graphics {

// Round shapes wider or taller than this draw nothing.
inline constexpr std::int64_t kMaxRoundExtent = 65535;

// Calls plot(px, py) for the points of one quarter of the ellipse of radii
// (rx, ry), from (0, ry) to (rx, 0), by the integer midpoint walk.
template <typename Plot>
void ellipseQuadrant(std::int64_t rx, std::int64_t ry, Plot&& plot) {
  const std::int64_t a = rx * rx, b = ry * ry;
  std::int64_t px = 0, py = ry;
  plot(px, py);
  std::int64_t d = (a >> 2) - a * ry + b;
  while (b * (px + 1) < (a * (2 * py - 1)) >> 1) {
    if (d < 0) {
      d += 3 * b + 2 * b * px;
    } else {
      d += 3 * b + 2 * b * px + a * (2 - 2 * py);
      --py;
    }
    ++px;
    plot(px, py);
  }
  d = a * (py - 1) * (py - 1) + ((b * (2 * px + 1) * (2 * px + 1)) >> 2) - a * b;
  while (py > 0) {
    if (d < 0) {
      d += a * (3 - 2 * py) + b * (2 * px + 2);
      ++px;
    } else {
      d += a * (3 - 2 * py);
    }
    --py;
    plot(px, py);
  }
  while (px < rx) plot(++px, 0);
}

// Where a quarter point lands: X = centreX ± (px + halfStraightX), plus oddX
// on the right; likewise Y, plus oddY below. An odd size moves the right and
// lower halves one pixel outwards.
struct RoundGeometry {
  std::int64_t centreX = 0, centreY = 0;
  std::int64_t halfStraightX = 0, halfStraightY = 0;
  std::int64_t oddX = 0, oddY = 0;
};

// A walk from a boundary point towards the centre, in quadrant-local
// coordinates, that the fills ask for the ray's pixels row by row (rows fall).
class RayStepper {
 public:
  RayStepper() = default;
  RayStepper(std::int64_t bx, std::int64_t by);
  // The ray's outermost x on the row. Above the boundary point, where the
  // ray has not reached, that is the boundary's x: the sector there is no
  // wider than at the boundary, and the whole quarter row would overshoot.
  std::int64_t outer(std::int64_t row);
  // The ray's innermost x on the row (the last one seen when already below).
  std::int64_t inner(std::int64_t row);

 private:
  bool step();
  std::int64_t x_ = 0, y_ = 0, error_ = 0, majorLeft_ = 0, minorTwice_ = 0, diffTwice_ = 0;
  bool xMajor_ = true;
  std::int64_t lastInner_ = 0;
};

// The ray from the centre at an arc's start or end angle.
struct ArcBoundary {
  std::int64_t bx = 0, by = 0;
  bool steep = false;  // compare by x: the point lies where the quarter advances one x per step
  RayStepper ray;

  bool pastTowardsHorizontal(std::int64_t px, std::int64_t py) const { return steep ? px > bx : py < by; }
  bool pastTowardsVertical(std::int64_t px, std::int64_t py) const { return steep ? px < bx : py > by; }
};

enum class QuadrantKind : std::uint8_t {
  None,           // nothing of this quadrant
  Whole,          // all of it
  TowardsVertical,    // between boundary1 and the vertical axis
  TowardsHorizontal,  // between boundary1 and the horizontal axis
  Outside,        // all but the part between the boundaries
  Between,        // the part between the boundaries (boundary1 nearer the vertical axis)
};

// Quadrants in the order upper right, upper left, lower left, lower right.
struct ArcQuadrant {
  QuadrantKind kind = QuadrantKind::Whole;
  ArcBoundary boundary1, boundary2;
  std::int64_t signX = 1, signY = -1;

  bool admits(std::int64_t px, std::int64_t py) const;
};
using Quadrants = std::array<ArcQuadrant, 4>;
Quadrants wholeQuadrants();

// Draws a quarter point in the quadrants that admit it. With the dotted
// stroke the lower-right and upper-left images follow one counter and the
// other two a second one, both moving on once per quarter point.
class OutlinePlot {
 public:
  OutlinePlot(RasterTarget& target, const RoundGeometry& geometry, const Quadrants& quadrants)
      : target_(target), geometry_(geometry), quadrants_(quadrants) {}
  void operator()(std::int64_t px, std::int64_t py);

 private:
  RasterTarget& target_;
  const RoundGeometry& geometry_;
  const Quadrants& quadrants_;
  DashCounter dash1_{3}, dash2_{0};
};

// Draws a quarter point as fill rows: the runs between the point and its
// mirror images, cut by the quadrants' boundaries. Several quarter points
// share a row; their runs are merged and each row is written once, so a
// translucent fill blends every pixel exactly once.
class FillPlot {
 public:
  FillPlot(RasterTarget& target, const RoundGeometry& geometry, Quadrants& quadrants)
      : target_(target), geometry_(geometry), quadrants_(quadrants) {}
  ~FillPlot() { flush(); }
  FillPlot(const FillPlot&) = delete;
  FillPlot& operator=(const FillPlot&) = delete;
  void operator()(std::int64_t px, std::int64_t py);
  void flush();

 private:
  struct Run {
    std::int64_t left, right;
  };
  // The pending runs of one row of the upper or the lower half.
  struct RowRuns {
    std::int64_t row = 0;
    std::array<Run, 8> runs{};
    std::size_t count = 0;
  };
  void halfRow(std::size_t half, std::int64_t row, std::int64_t px, std::int64_t py);
  void quadrantRuns(std::size_t half, ArcQuadrant& quadrant, std::int64_t px, std::int64_t py);
  void addRun(std::size_t half, std::int64_t left, std::int64_t right);
  void flushHalf(RowRuns& pending);

  RasterTarget& target_;
  const RoundGeometry& geometry_;
  Quadrants& quadrants_;
  std::array<RowRuns, 2> pending_;  // 0 upper half, 1 lower half
};

}  // namespace torv::graphics
