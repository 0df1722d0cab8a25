// Lines: all octants, clipping, the dotted stroke, and lines far outside the
// 16-bit range that enter the clip without walking to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>

#include "graphics/rasteriser.h"
#include "graphics/tests/pixel_map.h"

namespace torv::graphics {
namespace {

using testing::art;
using testing::filledBuffer;
using testing::picture;
using testing::stateFor;

// Draws lines into small white buffers and compares the result with pictures or with a plain walk
// over every step. Each picture case is drawn from both ends, so the choice between two equally
// near pixels may not depend on direction. For 0,0 to 6,2 the error starts at 2 * 2 - 6 = -2, and
// y steps after x = 1 and x = 4, which gives runs of two, three and two pixels.
TEST(DrawLine, OctantsFromEitherEndGiveTheSamePixels) {
  struct Case {
    std::int32_t x1, y1, x2, y2;
    std::string expected;
  } cases[] = {
      {0, 0, 6, 2, picture({"##.....", "..###..", ".....##", "......."})},
      {0, 3, 6, 1, picture({".......", ".....##", "..###..", "##....."})},
      {1, 0, 3, 3, picture({".#.....", "..#....", "..#....", "...#..."})},
      {3, 0, 1, 3, picture({"...#...", "..#....", "..#....", ".#....."})},
      {0, 0, 3, 3, picture({"#......", ".#.....", "..#....", "...#..."})},
      {2, 1, 2, 3, picture({".......", "..#....", "..#....", "..#...."})},
      {5, 2, 1, 2, picture({".......", ".......", ".#####.", "......."})},
      {4, 1, 4, 1, picture({".......", "....#..", ".......", "......."})},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      auto buffer = filledBuffer(7, 4);
      if (reversed) drawLine(buffer, stateFor(7, 4), c.x2, c.y2, c.x1, c.y1);
      else drawLine(buffer, stateFor(7, 4), c.x1, c.y1, c.x2, c.y2);
      EXPECT_EQ(c.expected, art(buffer)) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
  }
}

TEST(DrawLine, DottedDrawsFourAndSkipsThreeFromTheClipEdge) {
  auto buffer = filledBuffer(16, 3);
  DrawingState state = stateFor(16, 3);
  state.stroke = StrokeStyle::Dotted;
  drawLine(buffer, state, 0, 0, 13, 0);
  state.clip = {2, 0, 16, 3};
  // The pattern is counted from the first pixel inside the clip: x = 2 to 5 are drawn, 6 to 8
  // skipped, 9 to 12 drawn. Counted from x = 0, the first run would have ended at 3.
  drawLine(buffer, state, 0, 1, 13, 1);  // starts two pixels left of the clip
  drawLine(buffer, state, 2, 2, 2, 2);   // a single point is drawn
  EXPECT_EQ(picture({"####...####.....", "..####...####...", "..#............."}), art(buffer));
}

TEST(DrawLine, ClipsToTheClipAndTheBuffer) {
  auto buffer = filledBuffer(6, 4);
  DrawingState state = stateFor(6, 4);
  state.clip = {1, 1, 100, 100};  // wider than the buffer
  // The diagonal enters at 1,1 and leaves the buffer after 3,3, where the next line covers its
  // last pixel. The clip reaches to 100, so the buffer's own size has to stop both.
  drawLine(buffer, state, -3, -3, 9, 9);
  drawLine(buffer, state, 0, 3, 100, 3);
  drawLine(buffer, state, 0, 0, 5, 0);  // wholly above the clip
  EXPECT_EQ(picture({"......", ".#....", "..#...", ".#####"}), art(buffer));
  state.clip = {3, 3, 3, 3};  // empty
  auto untouched = filledBuffer(6, 4);
  drawLine(untouched, state, 0, 0, 5, 3);
  EXPECT_EQ(24, testing::countPixels(untouched, testing::kWhite));
}

TEST(DrawLine, LinesAcrossTheWholeIntRangeEnterAtTheClip) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // From -2^31 to 2^31 - 1 the line steps down exactly at x = 0.
  auto buffer = filledBuffer(8, 3);
  // The length is 2^32 - 1, so the differences and the doubled error need 64 bits. The error
  // reaches zero at step 2^31 - 1, which is x = -1, and y is 1 from x = 0 on.
  drawLine(buffer, stateFor(8, 3), kMin, 0, kMax, 1);
  EXPECT_EQ(picture({"........", "########", "........"}), art(buffer));
  auto reversed = filledBuffer(8, 3);
  drawLine(reversed, stateFor(8, 3), kMax, 1, kMin, 0);
  EXPECT_EQ(art(buffer), art(reversed));
  // Steep: x steps once, half way down.
  auto steep = filledBuffer(3, 4);
  drawLine(steep, stateFor(3, 4), 1, kMin, 2, kMax);
  EXPECT_EQ(picture({"..#", "..#", "..#", "..#"}), art(steep));
  // A line that passes beside the clip draws nothing.
  auto missed = filledBuffer(4, 4);
  // Here x falls eight behind y over the whole length, four by the middle: y = 0 is met at x = -4
  // and y = 3 at x = -1, one pixel left of the clip.
  drawLine(missed, stateFor(4, 4), kMin, kMin, kMax - 8, kMax);
  EXPECT_EQ(16, testing::countPixels(missed, testing::kWhite));
}

// The walk entered at the clip against the plain walk from the first end
// point, on lines whose ends lie far outside a small clip.
TEST(DrawLine, EnteredWalkMatchesTheFullWalk) {
  auto reference = [](ImageBuffer& buffer, const ClipRect& clip, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                      std::int64_t y2) {
    std::int64_t dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
    bool xMajor = dy < dx;
    // The walk always goes up the major axis. Without the swap, a reversed line would settle its
    // ties the other way.
    if (xMajor ? x2 < x1 : y2 < y1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    std::int64_t step = xMajor ? (y2 > y1 ? 1 : -1) : (x2 > x1 ? 1 : -1);
    std::int64_t x = x1, y = y1, error = 2 * minor - major;
    bool drawn = false;
    for (std::int64_t k = 0; k <= major; ++k) {
      bool inside = x >= clip.x1 && x < clip.x2 && y >= clip.y1 && y < clip.y2;
      if (inside) {
        buffer.setPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), testing::kBlack);
        drawn = true;
      } else if (drawn) {
        // A straight line cannot come back into a rectangle it has left, so nothing more can be
        // drawn.
        break;
      }
      std::int64_t& minorCoordinate = xMajor ? y : x;
      if (error < 0) {
        error += 2 * minor;
      } else {
        minorCoordinate += step;
        error += 2 * (minor - major);
      }
      (xMajor ? x : y) += 1;
    }
  };
  // The fixed seed repeats the same lines on every run.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int32_t> far(-4000, 4000);
  ClipRect clip{10, 12, 40, 30};
  for (int i = 0; i < 400; ++i) {
    std::int32_t x1 = far(random), y1 = far(random), x2 = far(random), y2 = far(random);
    if (x1 == x2 || y1 == y2) continue;
    // The buffer is larger than the clip on every side, so a pixel drawn outside the clip would
    // show as a difference.
    auto expected = filledBuffer(48, 40);
    auto actual = filledBuffer(48, 40);
    reference(expected, clip, x1, y1, x2, y2);
    DrawingState state = stateFor(48, 40);
    state.clip = clip;
    drawLine(actual, state, x1, y1, x2, y2);
    ASSERT_EQ(art(expected), art(actual)) << x1 << "," << y1 << " -> " << x2 << "," << y2;
  }
}

}  // namespace
}  // namespace torv::graphics
