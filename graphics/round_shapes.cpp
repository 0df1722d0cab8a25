// Round rectangles and arcs over the shared quarter ellipse.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

#include "graphics/ellipse.h"
#include "graphics/raster_lines.h"
#include "graphics/rasteriser.h"

namespace torv::graphics {

namespace {

// The callers draw nothing at all for a shape beyond this extent; it is not cut down to fit.
bool tooLarge(std::int64_t w, std::int64_t h) { return w > kMaxRoundExtent || h > kMaxRoundExtent; }

// sin(k degrees) · 65536, rounded, for k = 1..89.
constexpr std::array<std::uint32_t, 89> kSine = {
    1144,  2287,  3430,  4572,  5712,  6850,  7987,  9121,  10252, 11380, 12505, 13626, 14742, 15855, 16962,
    18064, 19161, 20252, 21336, 22415, 23486, 24550, 25607, 26656, 27697, 28729, 29753, 30767, 31772, 32768,
    33754, 34729, 35693, 36647, 37590, 38521, 39441, 40348, 41243, 42126, 42995, 43852, 44695, 45525, 46341,
    47143, 47930, 48703, 49461, 50203, 50931, 51643, 52339, 53020, 53684, 54332, 54963, 55578, 56175, 56756,
    57319, 57865, 58393, 58903, 59396, 59870, 60326, 60764, 61183, 61584, 61966, 62328, 62672, 62997, 63303,
    63589, 63856, 64104, 64332, 64540, 64729, 64898, 65048, 65177, 65287, 65376, 65446, 65496, 65526};

// An arc from start to end degrees counter-clockwise (wrapping through 0 when
// end < start); whole when they are equal.
struct ArcAngles {
  // Both lie in 0 to 359 after normalizeArc. Equal values mean the full turn, so an arc of zero
  // degrees needs the separate empty flag.
  std::int64_t start = 0, end = 0;
  bool empty = false;
  // Both ends count as inside. From 300 to 30 the arc wraps, so 350 passes by the first comparison
  // and 10 by the second.
  bool contains(std::int64_t angle) const {
    return start <= end ? start <= angle && angle <= end : angle >= start || angle <= end;
  }
};

// The remainder of a negative number is negative in C++, hence the second round: -30 gives 330.
std::int64_t degrees0To359(std::int64_t a) { return ((a % 360) + 360) % 360; }

// Turns a clockwise arc into the same arc run counter-clockwise by starting at its far end: start
// 90 with arc -120 becomes 330 to 90. The sums are 64-bit, so extreme arguments do not overflow.
ArcAngles normalizeArc(std::int32_t startAngle, std::int32_t arcAngle) {
  std::int64_t arc = arcAngle;
  std::int64_t start = ((arc < 0 ? startAngle + arc : std::int64_t{startAngle}) + 360) % 360;
  std::int64_t span = std::llabs(arc);
  ArcAngles angles;
  // A sweep above 360 takes neither branch and leaves both angles at 0; one of exactly 360 makes
  // them equal too. Either way quadrantsFor sees a whole ellipse.
  if (span == 0) {
    angles.empty = true;
  } else if (span <= 360) {
    angles.start = degrees0To359(start);
    angles.end = degrees0To359(start + span);
  }
  return angles;
}

// The ray at local angle e (1..89, from the horizontal axis) of the ellipse
// that fills w x h.
ArcBoundary makeBoundary(std::int64_t e, std::int64_t w, std::int64_t h) {
  // The table index 89 - e gives the cosine of e and e - 1 its sine; dividing by 131072 removes
  // the 65536 scale and halves the extent. For w = h = 100 and e = 60 the point is (25, 43).
  ArcBoundary b;
  b.bx = static_cast<std::int64_t>(static_cast<std::uint64_t>(w) * kSine[89 - e] / 131072u);
  b.by = static_cast<std::int64_t>(static_cast<std::uint64_t>(h) * kSine[e - 1] / 131072u);
  // Compares b²(x + 1) with a²(y - 1/2) for half axes a and b, the test by which a midpoint
  // ellipse changes its stepping direction. For the point (25, 43) above, 65000 < 106250 holds.
  b.steep = (h * h / 4) * (b.bx + 1) < ((w * w / 4) * (2 * b.by - 1)) >> 1;
  b.ray = RayStepper(b.bx, b.by);
  return b;
}

// Each quadrant keeps exactly its part inside the arc. A quadrant's local
// angle runs from its horizontal axis (0) to its vertical axis (90); in the
// upper right and lower left quadrants it grows with the angle, in the other
// two it shrinks.
Quadrants arcQuadrants(const ArcAngles& arc, std::int64_t w, std::int64_t h) {
  Quadrants quadrants = wholeQuadrants();
  for (std::size_t q = 0; q < 4; ++q) {
    ArcQuadrant& quadrant = quadrants[q];
    std::int64_t base = 90 * static_cast<std::int64_t>(q);
    bool growing = q % 2 == 0;
    // Folds an angle into the quadrant's own 0 to 90: in the second quadrant, 120 becomes 60.
    auto local = [&](std::int64_t a) { return growing ? a - base : 90 - (a - base); };
    // The strict comparisons put an angle on an axis in no quadrant, which keeps local angles in 1
    // to 89 as makeBoundary's table lookups require.
    bool startIn = arc.start > base && arc.start < base + 90;
    bool endIn = arc.end > base && arc.end < base + 90;
    if (startIn && endIn) {
      ArcBoundary s = makeBoundary(local(arc.start), w, h), e = makeBoundary(local(arc.end), w, h);
      // boundary1 is the ray nearer the vertical axis whichever end of the arc it comes from.
      bool startNearerVertical = local(arc.start) > local(arc.end);
      quadrant.boundary1 = startNearerVertical ? s : e;
      quadrant.boundary2 = startNearerVertical ? e : s;
      // With both ends in one quadrant their order decides: 20 to 70 keeps the part between, while
      // 70 to 20 goes all the way round and leaves out only the gap.
      quadrant.kind = arc.start < arc.end ? QuadrantKind::Between : QuadrantKind::Outside;
    } else if (startIn || endIn) {
      std::int64_t a = startIn ? arc.start : arc.end;
      quadrant.boundary1 = makeBoundary(local(a), w, h);
      // From its start the arc runs towards growing angles.
      bool keepsTowardsVertical = startIn == growing;
      quadrant.kind = keepsTowardsVertical ? QuadrantKind::TowardsVertical : QuadrantKind::TowardsHorizontal;
    } else {
      // No end lies strictly inside, so the quadrant is wholly in or wholly out, and its middle
      // angle settles which without touching an axis.
      quadrant.kind = arc.contains(base + 45) ? QuadrantKind::Whole : QuadrantKind::None;
    }
  }
  return quadrants;
}

// Equality has to be tested first, since arcQuadrants would read equal angles as an arc of no
// width or as one with a gap.
Quadrants quadrantsFor(const ArcAngles& arc, std::int64_t w, std::int64_t h) {
  return arc.start == arc.end ? wholeQuadrants() : arcQuadrants(arc, w, h);
}

}  // namespace

void drawRoundRect(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
                   std::int32_t h, std::int32_t arcW, std::int32_t arcH) {
  // Too small for corners, so the arc sizes are ignored.
  if (w < 2 || h < 2) {
    drawRect(buffer, state, x, y, w, h);
    return;
  }
  if (tooLarge(w, h)) return;
  RasterTarget target(buffer, state, state.stroke == StrokeStyle::Dotted);
  // Arc sizes are held to the shape and halved into radii; a negative one becomes 0, a square
  // corner.
  std::int64_t rx = std::clamp(arcW, 0, w) >> 1, ry = std::clamp(arcH, 0, h) >> 1;
  RoundGeometry g;
  // The width splits into 2 * rx + 2 * halfStraightX + oddX: w = 11 with arcW = 4 gives 4 + 6 + 1.
  // The height splits likewise.
  g.halfStraightX = (w - 2 * rx) >> 1;
  g.halfStraightY = (h - 2 * ry) >> 1;
  g.oddX = w & 1;
  g.oddY = h & 1;
  g.centreX = x + rx + g.halfStraightX;
  g.centreY = y + ry + g.halfStraightY;
  Quadrants whole = wholeQuadrants();
  ellipseQuadrant(rx, ry, OutlinePlot(target, g, whole));
  std::int64_t left = x, top = y, right = std::int64_t{x} + w, bottom = std::int64_t{y} + h;
  // Comes to x + w - rx, which is x + 9 for w = 11 and rx = 2.
  std::int64_t straightEndX = x + rx + 2 * g.halfStraightX + g.oddX;
  std::int64_t straightEndY = y + ry + 2 * g.halfStraightY + g.oddY - 1;
  strokeLine(target, x + rx + 1, top, straightEndX, top);
  strokeLine(target, x + rx + 1, bottom, straightEndX, bottom);
  strokeLine(target, left, y + ry + 1, left, straightEndY);
  strokeLine(target, right, y + ry + 1, right, straightEndY);
}

void fillRoundRect(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
                   std::int32_t h, std::int32_t arcW, std::int32_t arcH) {
  // Below 3 the reduced shape would have a side under 2, the limit at which drawRoundRect also
  // gives up its corners.
  if (w < 3 || h < 3) {
    fillRect(buffer, state, x, y, w, h);
    return;
  }
  if (tooLarge(w, h)) return;
  RasterTarget target(buffer, state, false);
  // The same construction as the outline, on a shape one pixel smaller.
  std::int64_t rx = std::clamp(arcW, 0, w - 1) >> 1, ry = std::clamp(arcH, 0, h - 1) >> 1;
  // Distance between the inner rows of the upper and lower corners. For h = 10 and ry = 3 it is 3,
  // so the rectangle below fills the two rows y + 4 and y + 5.
  std::int64_t middle = h - 1 - 2 * ry;
  RoundGeometry g;
  g.halfStraightX = (w - 1 - 2 * rx) >> 1;
  g.halfStraightY = middle >> 1;
  g.oddX = (w - 1) & 1;
  g.oddY = middle & 1;
  g.centreX = x + rx + g.halfStraightX;
  g.centreY = y + ry + g.halfStraightY;
  Quadrants whole = wholeQuadrants();
  {
    FillPlot plot(target, g, whole);
    ellipseQuadrant(rx, ry, plot);
  }
  fillRectangle(target, x, y + ry + 1, w, middle - 1);
}

void drawArc(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
             std::int32_t h, std::int32_t startAngle, std::int32_t arcAngle) {
  RasterTarget target(buffer, state, state.stroke == StrokeStyle::Dotted);
  // A thin shape becomes a line from corner to corner whatever the angles; a negative side draws
  // nothing.
  if (w < 2 || h < 2) {
    if (w >= 0 && h >= 0) strokeLine(target, x, y, std::int64_t{x} + w, std::int64_t{y} + h);
    return;
  }
  ArcAngles arc = normalizeArc(startAngle, arcAngle);
  if (arc.empty || tooLarge(w, h)) return;
  RoundGeometry g;
  // For w = 11 the centre is x + 5, and the odd pixel carries the right half on to x + 11.
  g.centreX = x + (w >> 1);
  g.centreY = y + (h >> 1);
  g.oddX = w & 1;
  g.oddY = h & 1;
  Quadrants quadrants = quadrantsFor(arc, w, h);
  ellipseQuadrant(w >> 1, h >> 1, OutlinePlot(target, g, quadrants));
}

void fillArc(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
             std::int32_t h, std::int32_t startAngle, std::int32_t arcAngle) {
  RasterTarget target(buffer, state, false);
  // A single pixel is set before the angles are looked at, so even an arc of 0 draws it. Other
  // shapes with a side under 2 draw nothing.
  if (w == 1 && h == 1) {
    target.plot(x, y);
    return;
  }
  ArcAngles arc = normalizeArc(startAngle, arcAngle);
  if (w < 2 || h < 2 || arc.empty || tooLarge(w, h)) return;
  // The outline's construction on a shape one pixel smaller, so the fill
  // covers w by h pixels.
  std::int64_t fw = w - 1, fh = h - 1;
  RoundGeometry g;
  g.centreX = x + (fw >> 1);
  g.centreY = y + (fh >> 1);
  g.oddX = fw & 1;
  g.oddY = fh & 1;
  // The boundaries are computed from the reduced extents, so that they match the ellipse walked
  // below.
  Quadrants quadrants = quadrantsFor(arc, fw, fh);
  FillPlot plot(target, g, quadrants);
  ellipseQuadrant(fw >> 1, fh >> 1, plot);
}

}  // namespace torv::graphics
