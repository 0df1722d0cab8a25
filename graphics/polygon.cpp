// Even-odd polygon fill with 16.16 fixed-point edges. Vertices are clamped
// to ±65536, and the edge arithmetic is 64-bit, so no term overflows.
#include <algorithm>
#include <new>
#include <vector>

#include "graphics/pixel565.h"
#include "graphics/rasteriser.h"
#include "graphics/raster_target.h"

namespace torv::graphics {

namespace {

// One edge that is not horizontal, crossing rows first to last inclusive. Until it becomes active,
// x holds its crossing on row first.
struct PolygonEdge {
  std::int64_t x;      // 16.16 on the current scanline
  std::int64_t slope;  // 16.16 per scanline
  std::int64_t first, last;
};

std::int64_t clampCoordinate(std::int64_t v) { return std::clamp<std::int64_t>(v, -65536, 65535); }

void fillEdges(RasterTarget& target, std::span<const std::int32_t> xs, std::span<const std::int32_t> ys,
               std::int32_t tx, std::int32_t ty) {
  std::size_t n = std::min(xs.size(), ys.size());
  std::vector<PolygonEdge> edges;
  edges.reserve(n);
  std::int64_t clipTop = target.y1();
  std::int64_t lowest = clipTop;
  for (std::size_t i = 0; i < n; ++i) {
    // Each vertex joins the one before it and the first joins the last, so the outline closes
    // itself.
    std::size_t previous = i == 0 ? n - 1 : i - 1;
    std::int64_t xa = clampCoordinate(std::int64_t{xs[previous]} + tx), ya = clampCoordinate(std::int64_t{ys[previous]} + ty);
    std::int64_t xb = clampCoordinate(std::int64_t{xs[i]} + tx), yb = clampCoordinate(std::int64_t{ys[i]} + ty);
    // A horizontal edge would divide by zero in the slope, and its neighbours already bound the
    // rows.
    if (ya == yb) continue;
    if (ya > yb) {
      std::swap(xa, xb);
      std::swap(ya, yb);
    }
    if (yb <= clipTop) continue;  // wholly above the clip
    PolygonEdge e;
    e.slope = ((xb - xa) * 65536) / (yb - ya);
    e.x = xa * 65536;
    e.first = ya;
    if (ya < clipTop) {
      // Moves the crossing down to the clip's top row: from (0, -4) to (8, 4) the slope is 65536,
      // so with clipTop 0 x becomes 4 * 65536.
      e.x += e.slope * (clipTop - ya);
      e.first = clipTop;
    }
    // Row yb belongs to the edge that starts there, so a vertex between two descending edges
    // counts once.
    e.last = yb - 1;
    lowest = std::max(lowest, yb);
    edges.push_back(e);
  }
  if (edges.empty()) return;
  // Order by first row lets one index admit edges; the tie on x leaves the first batch sorted
  // before it is drawn.
  std::sort(edges.begin(), edges.end(), [](const PolygonEdge& a, const PolygonEdge& b) {
    return a.first != b.first ? a.first < b.first : a.x < b.x;
  });
  auto byX = [](const PolygonEdge& a, const PolygonEdge& b) { return a.x < b.x; };
  std::vector<PolygonEdge> active;
  // Reserved before anything is drawn, so a failed allocation leaves the buffer untouched.
  active.reserve(edges.size());
  std::size_t waiting = 0;
  std::int64_t y = edges.front().first;
  std::int64_t end = std::min<std::int64_t>(lowest, target.y2());
  while (waiting < edges.size() && edges[waiting].first == y) active.push_back(edges[waiting++]);
  for (; y <= end; ++y) {
    // With crossings sorted by x, pairs 0-1, 2-3 and so on are the inside spans under the even-odd
    // rule.
    for (std::size_t i = 0; i + 1 < active.size(); i += 2) target.hline(active[i].x >> 16, active[i + 1].x >> 16, y);
    std::erase_if(active, [y](const PolygonEdge& e) { return e.last <= y; });
    for (PolygonEdge& e : active) e.x += e.slope;
    while (waiting < edges.size() && edges[waiting].first == y + 1) active.push_back(edges[waiting++]);
    // Edges may cross or join between rows, so the order is restored before the next pairing.
    std::stable_sort(active.begin(), active.end(), byX);
  }
}

}  // namespace

void fillPolygon(ImageBuffer& buffer, const ClipRect& clip, std::span<const std::int32_t> xs,
                 std::span<const std::int32_t> ys, std::int32_t tx, std::int32_t ty, std::uint32_t argb) {
  RasterTarget target(buffer, clip, colorToPixel(argb), static_cast<std::uint8_t>(argb >> 24), false);
  if (target.clipEmpty() || xs.empty() || ys.empty()) return;
  try {
    fillEdges(target, xs, ys, tx, ty);
  } catch (const std::bad_alloc&) {
    // Without its edge table the polygon draws nothing.
  }
}

}  // namespace torv::graphics
