/*
 * Turns the points of one quarter of an ellipse into outline pixels or fill rows in up to four
 * mirrored quadrants. The kind and boundaries of a quadrant decide which part of it is drawn; for
 * fills, a ray walked from the boundary point to the centre gives the cut on each row. Fill runs
 * are held until the row changes, so points must arrive with py never rising, and a last flush
 * writes what is still pending.
 */
#include "graphics/ellipse.h"

#include <algorithm>

namespace torv::graphics {

RayStepper::RayStepper(std::int64_t bx, std::int64_t by)
    : x_(bx), y_(by), xMajor_(bx >= by), lastInner_(bx) {
  // A Bresenham line with one step per unit of the longer axis, its error doubled to stay in
  // integers. From (5, 2) it visits (4, 2), (3, 1), (2, 1), (1, 0) and (0, 0).
  std::int64_t major = xMajor_ ? bx : by, minor = xMajor_ ? by : bx;
  majorLeft_ = major;
  minorTwice_ = 2 * minor;
  diffTwice_ = 2 * (minor - major);
  error_ = 2 * minor - major;
}

bool RayStepper::step() {
  if (majorLeft_ == 0) return false;
  --majorLeft_;
  bool minorStep = error_ >= 0;
  error_ += minorStep ? diffTwice_ : minorTwice_;
  if (xMajor_) {
    --x_;
    if (minorStep) --y_;
  } else {
    --y_;
    if (minorStep) --x_;
  }
  return true;
}

// Stops at the first point on the row, so asking again for the same row gives the same x. The walk
// cannot go back up, so rows must not rise.
std::int64_t RayStepper::outer(std::int64_t row) {
  while (y_ > row && step()) {
  }
  return x_;
}

std::int64_t RayStepper::inner(std::int64_t row) {
  while (y_ >= row) {
    if (y_ == row) lastInner_ = x_;
    // On row 0 y_ never drops below the row, so reaching the centre is what ends the loop.
    if (!step()) break;
  }
  return lastInner_;
}

// The boundary tests are strict, so a boundary's own point is admitted by each of the cut kinds,
// Outside included.
bool ArcQuadrant::admits(std::int64_t px, std::int64_t py) const {
  switch (kind) {
    case QuadrantKind::None: return false;
    case QuadrantKind::Whole: return true;
    case QuadrantKind::TowardsVertical: return !boundary1.pastTowardsHorizontal(px, py);
    case QuadrantKind::TowardsHorizontal: return !boundary1.pastTowardsVertical(px, py);
    case QuadrantKind::Outside:
      return !(boundary1.pastTowardsHorizontal(px, py) && boundary2.pastTowardsVertical(px, py));
    case QuadrantKind::Between:
      return !boundary1.pastTowardsVertical(px, py) && !boundary2.pastTowardsHorizontal(px, py);
  }
  return false;
}

Quadrants wholeQuadrants() {
  Quadrants quadrants;
  const std::int64_t signs[4][2] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
  for (std::size_t q = 0; q < 4; ++q) {
    quadrants[q].signX = signs[q][0];
    quadrants[q].signY = signs[q][1];
  }
  return quadrants;
}

void OutlinePlot::operator()(std::int64_t px, std::int64_t py) {
  const RoundGeometry& g = geometry_;
  for (std::size_t q = 0; q < 4; ++q) {
    const ArcQuadrant& quadrant = quadrants_[q];
    bool firstCounter = q == 1 || q == 3;  // upper left and lower right
    bool dashDraws = (firstCounter ? dash1_ : dash2_).draws();
    if (!quadrant.admits(px, py) || (target_.dotted() && !dashDraws)) continue;
    // With centreX 10, oddX 1 and no straight part, px 3 lands on 14 at the right and on 7 at the
    // left, an even width of 8.
    std::int64_t x = g.centreX + quadrant.signX * (px + g.halfStraightX) + (quadrant.signX > 0 ? g.oddX : 0);
    std::int64_t y = g.centreY + quadrant.signY * (py + g.halfStraightY) + (quadrant.signY > 0 ? g.oddY : 0);
    target_.plot(x, y);
  }
  dash1_.advance();
  dash2_.advance();
}

void FillPlot::operator()(std::int64_t px, std::int64_t py) {
  const RoundGeometry& g = geometry_;
  halfRow(0, g.centreY - g.halfStraightY - py, px, py);
  halfRow(1, g.centreY + g.halfStraightY + g.oddY + py, px, py);
}

void FillPlot::halfRow(std::size_t half, std::int64_t row, std::int64_t px, std::int64_t py) {
  RowRuns& pending = pending_[half];
  if (pending.count > 0 && pending.row != row) flushHalf(pending);
  pending.row = row;
  // Upper half: upper right and upper left; lower half: lower right and lower left.
  ArcQuadrant& right = quadrants_[half == 0 ? 0 : 3];
  ArcQuadrant& left = quadrants_[half == 0 ? 1 : 2];
  const RoundGeometry& g = geometry_;
  // Two whole quadrants need no cutting, so one run covers both along with the straight part and
  // the odd column.
  if (right.kind == QuadrantKind::Whole && left.kind == QuadrantKind::Whole) {
    addRun(half, g.centreX - g.halfStraightX - px, g.centreX + g.halfStraightX + g.oddX + px);
    return;
  }
  quadrantRuns(half, right, px, py);
  quadrantRuns(half, left, px, py);
}

// The runs of one quadrant on the point's row, in quadrant-local x (0 is the
// centre line), then mirrored. Only arcs cut quadrants, and arcs have no
// straight part.
void FillPlot::quadrantRuns(std::size_t half, ArcQuadrant& q, std::int64_t px, std::int64_t py) {
  Run local[2];
  std::size_t n = 0;
  ArcBoundary& b1 = q.boundary1;
  ArcBoundary& b2 = q.boundary2;
  switch (q.kind) {
    case QuadrantKind::None: break;
    case QuadrantKind::Whole: local[n++] = {0, px}; break;
    // Until the arc passes the boundary point the row is filled out to the arc; after that the ray
    // ends the run, and min keeps it inside the arc.
    case QuadrantKind::TowardsVertical:
      if (!b1.pastTowardsHorizontal(px, py)) local[n++] = {0, px};
      else local[n++] = {0, std::min(px, b1.ray.outer(py))};
      break;
    case QuadrantKind::TowardsHorizontal:
      if (!b1.pastTowardsVertical(px, py)) local[n++] = {b1.ray.inner(py), px};
      break;
    // Past boundary1 the row can hold two runs, with the gap between the rays left open: centre
    // line to the first ray, then second ray to the arc once boundary2's point is reached.
    case QuadrantKind::Outside:
      if (!b1.pastTowardsHorizontal(px, py)) {
        local[n++] = {0, px};
      } else {
        local[n++] = {0, std::min(px, b1.ray.outer(py))};
        if (!b2.pastTowardsVertical(px, py)) local[n++] = {b2.ray.inner(py), px};
      }
      break;
    case QuadrantKind::Between:
      if (b1.pastTowardsVertical(px, py)) break;
      if (b2.pastTowardsHorizontal(px, py)) local[n++] = {b1.ray.inner(py), std::min(px, b2.ray.outer(py))};
      else local[n++] = {b1.ray.inner(py), px};
      break;
  }
  const RoundGeometry& g = geometry_;
  for (std::size_t i = 0; i < n; ++i) {
    auto [a, b] = local[i];
    // A run from the centre line keeps its start at centreX so that it covers the odd column: with
    // centreX 10 and oddX 1, {0, 3} becomes 10 to 14, but {2, 3} becomes 13 to 14.
    if (q.signX > 0) addRun(half, g.centreX + a + (a != 0 ? g.oddX : 0), g.centreX + b + g.oddX);
    else addRun(half, g.centreX - b, g.centreX - a);
  }
}

void FillPlot::addRun(std::size_t half, std::int64_t left, std::int64_t right) {
  RowRuns& pending = pending_[half];
  if (left > right) std::swap(left, right);
  // Absorb every run this one overlaps or touches, so the runs stay disjoint.
  std::size_t kept = 0;
  // One pass is enough: the held runs neither overlap nor touch each other, so absorbing one
  // cannot make the new run reach one already kept. Runs 3 to 5 and 6 to 8 become 3 to 8.
  for (std::size_t i = 0; i < pending.count; ++i) {
    Run r = pending.runs[i];
    if (r.left <= right + 1 && left <= r.right + 1) {
      left = std::min(left, r.left);
      right = std::max(right, r.right);
    } else {
      pending.runs[kept++] = r;
    }
  }
  pending.count = kept;
  if (pending.count == pending.runs.size()) flushHalf(pending);
  pending.runs[pending.count++] = {left, right};
}

void FillPlot::flushHalf(RowRuns& pending) {
  for (std::size_t i = 0; i < pending.count; ++i) target_.hline(pending.runs[i].left, pending.runs[i].right, pending.row);
  // With the count at zero a repeated flush writes nothing, as when the destructor follows an
  // explicit flush.
  pending.count = 0;
}

void FillPlot::flush() {
  // Without a straight part the two halves meet on the centre row.
  if (pending_[0].count > 0 && pending_[1].count > 0 && pending_[0].row == pending_[1].row) {
    // The lower runs go through addRun into the upper half, which merges overlaps; written
    // separately, shared pixels would be blended twice.
    RowRuns lower = pending_[1];
    pending_[1].count = 0;
    for (std::size_t i = 0; i < lower.count; ++i) addRun(0, lower.runs[i].left, lower.runs[i].right);
  }
  flushHalf(pending_[0]);
  flushHalf(pending_[1]);
}

}  // namespace torv::graphics
