// Filled triangles: each row runs from the left edge's outermost pixel to the
// right edge's. Edges are asked for their pixels on a row in closed form, so
// only the rows inside the clip cost anything.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "graphics/bresenham.h"
#include "graphics/raster_lines.h"
#include "graphics/rasteriser.h"

namespace torv::graphics {

namespace {

struct Point {
  std::int64_t x, y;
  bool operator==(const Point&) const = default;
};

// An edge from its upper to its lower end, walked from the upper end.
class Edge {
 public:
  Edge(Point a, Point b, const RasterTarget& target) : top_(a.y <= b.y ? a : b), bottom_(a.y <= b.y ? b : a) {
    std::int64_t dx = bottom_.x - top_.x;
    step_ = dx < 0 ? -1 : 1;
    dx_ = static_cast<std::uint64_t>(std::llabs(dx));
    dy_ = static_cast<std::uint64_t>(bottom_.y - top_.y);
    minX_ = std::clamp<std::int64_t>(std::min(a.x, b.x), target.x1(), target.x2() - 1);
    maxX_ = std::clamp<std::int64_t>(std::max(a.x, b.x), target.x1(), target.x2() - 1);
  }
  const Point& top() const { return top_; }
  const Point& bottom() const { return bottom_; }
  bool horizontal() const { return dy_ == 0; }
  std::int64_t minX() const { return minX_; }
  std::int64_t maxX() const { return maxX_; }
  std::int64_t dx() const { return bottom_.x - top_.x; }
  std::uint64_t dy() const { return dy_; }

  // The first and last x of the edge's pixels on row y (top <= y <= bottom).
  std::pair<std::int64_t, std::int64_t> rowSpan(std::int64_t y) const {
    if (dy_ == 0) return {std::min(top_.x, bottom_.x), std::max(top_.x, bottom_.x)};
    auto r = static_cast<std::uint64_t>(y - top_.y);
    if (dy_ >= dx_) {
      std::int64_t x = top_.x + step_ * static_cast<std::int64_t>(BresenhamWalk{dy_, dx_}.minorAt(r));
      return {x, x};
    }
    BresenhamWalk walk{dx_, dy_};
    std::uint64_t first = walk.firstStepReaching(r);
    std::uint64_t last = r == dy_ ? dx_ : walk.firstStepReaching(r + 1) - 1;
    std::int64_t a = top_.x + step_ * static_cast<std::int64_t>(first);
    std::int64_t b = top_.x + step_ * static_cast<std::int64_t>(last);
    return {std::min(a, b), std::max(a, b)};
  }

 private:
  Point top_, bottom_;
  std::int64_t step_;
  std::uint64_t dx_, dy_;
  std::int64_t minX_, maxX_;
};

// Whether edge a leaves a shared upper end to the left of edge b: compares
// dxa/dya with dxb/dyb without a product that overflows.
bool leavesLeftOf(const Edge& a, const Edge& b) {
  std::int64_t dxa = a.dx(), dxb = b.dx();
  if ((dxa < 0) != (dxb < 0)) return dxa < 0;
  std::uint64_t lhs = static_cast<std::uint64_t>(std::llabs(dxa)) * b.dy();
  std::uint64_t rhs = static_cast<std::uint64_t>(std::llabs(dxb)) * a.dy();
  return dxa < 0 ? lhs > rhs : lhs < rhs;
}

void fillRows(RasterTarget& target, const Edge& left, const Edge& right, std::int64_t from, std::int64_t to) {
  from = std::max<std::int64_t>(from, target.y1());
  to = std::min<std::int64_t>(to, target.y2() - 1);
  for (std::int64_t y = from; y <= to; ++y) {
    std::int64_t a = std::max(left.rowSpan(y).first, left.minX());
    std::int64_t b = std::min(right.rowSpan(y).second, right.maxX());
    target.hline(a, b, y);
  }
}

}  // namespace

void fillTriangle(ImageBuffer& buffer, const DrawingState& state, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::int32_t x3, std::int32_t y3) {
  RasterTarget target(buffer, state, false);
  if (target.clipEmpty()) return;
  Point p1{x1, y1}, p2{x2, y2}, p3{x3, y3};
  if ((x1 == x2 && x2 == x3) || (y1 == y2 && y2 == y3) || p1 == p2 || p2 == p3 || p1 == p3) {
    strokeLine(target, x1, y1, x2, y2);
    strokeLine(target, x2, y2, x3, y3);
    return;
  }
  std::array<Edge, 3> edges = {Edge(p1, p2, target), Edge(p2, p3, target), Edge(p3, p1, target)};
  std::stable_sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
    if (a.horizontal() != b.horizontal()) return b.horizontal();
    return a.top().y < b.top().y;
  });
  // The two edges that leave the top vertex (or the two ends of a flat top).
  bool firstIsLeft = edges[0].top().x != edges[1].top().x ? edges[0].top().x < edges[1].top().x
                                                           : leavesLeftOf(edges[0], edges[1]);
  const Edge* left = firstIsLeft ? &edges[0] : &edges[1];
  const Edge* right = firstIsLeft ? &edges[1] : &edges[0];
  std::int64_t top = edges[0].top().y;
  std::int64_t bottom = std::max(left->bottom().y, right->bottom().y);
  std::int64_t joint = std::min(left->bottom().y, right->bottom().y);
  if (joint == bottom) {
    fillRows(target, *left, *right, top, bottom);
    return;
  }
  fillRows(target, *left, *right, top, joint - 1);
  // The shorter edge is done; the third edge takes its side down to the bottom.
  if (left->bottom().y == joint) left = &edges[2];
  else right = &edges[2];
  fillRows(target, *left, *right, joint, bottom);
}

}  // namespace torv::graphics
