// Rectangles, round rectangles and arcs against hand-drawn pixel maps, and
// filled arcs against the ellipse sector they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "graphics/rasteriser.h"
#include "graphics/tests/pixel_map.h"

namespace torv::graphics {
namespace {

using testing::art;
using testing::countPixels;
using testing::filledBuffer;
using testing::kBlack;
using testing::kWhite;
using testing::picture;
using testing::stateFor;

// An outline of w by h touches w + 1 columns and h + 1 rows, so 3 x 2 at (1, 0) inks columns 1 to
// 4 and rows 0 to 2 around a hollow of two pixels. A negative width draws nothing even with a
// valid height.
TEST(DrawRect, DegenerateSizes) {
  struct Case {
    std::int32_t w, h;
    bool dotted;
    std::string expected;
  } cases[] = {
      {0, 3, false, picture({".#...", ".#...", ".#...", ".#...", "....."})},  // w 0: a line of h + 1
      {1, 1, true, picture({".##..", ".##..", ".....", ".....", "....."})},   // w = h = 1: a 2 x 2 fill
      {3, 1, false, picture({".####", ".####", ".....", ".....", "....."})},  // solid and h < 2: filled
      {3, 2, false, picture({".####", ".#..#", ".####", ".....", "....."})},
      {-1, 2, false, picture({".....", ".....", ".....", ".....", "....."})},
  };
  for (const Case& c : cases) {
    auto buffer = filledBuffer(5, 5);
    DrawingState state = stateFor(5, 5);
    if (c.dotted) state.stroke = StrokeStyle::Dotted;
    drawRect(buffer, state, 1, 0, c.w, c.h);
    EXPECT_EQ(c.expected, art(buffer)) << c.w << "x" << c.h;
  }
}

// The dash reads four pixels on, three off: the top row inks columns 0 to 3 and 7 to 9. The side
// columns begin again at row 0, so they ink rows 0 to 3 and skip 4 and 5; the corners at row 5 are
// black because the bottom side inks them with its own fresh pattern.
TEST(DrawRect, EachSideStartsItsOwnDashPattern) {
  auto buffer = filledBuffer(10, 6);
  DrawingState state = stateFor(10, 6);
  state.stroke = StrokeStyle::Dotted;
  drawRect(buffer, state, 0, 0, 9, 5);
  EXPECT_EQ(picture({"####...###", "#........#", "#........#", "#........#", "..........", "####...###"}), art(buffer));
}

TEST(FillRect, ClipsAndFillsSolidlyWithAlpha) {
  auto buffer = filledBuffer(6, 4);
  DrawingState state = stateFor(6, 4);
  state.clip = {1, 1, 5, 100};
  state.stroke = StrokeStyle::Dotted;  // fills ignore the stroke
  // The rectangle ends before column -100 + 103 = 3 and the clip begins at column 1, which leaves
  // columns 1 and 2. The clip's bottom of 100 lies below the buffer, so the fill must also stop at
  // the last row, 3.
  fillRect(buffer, state, -100, 0, 103, 10);
  EXPECT_EQ(picture({"......", ".##...", ".##...", ".##..."}), art(buffer));
  DrawingState half = stateFor(6, 4, 0x80000000);
  fillRect(buffer, half, 3, 0, 3, 4);
  // Half of white's 31, 63, 31 rounds down to 15, 31, 15, which packs to 0x7BEF.
  EXPECT_EQ(0x7BEF, buffer.pixel(3, 0));
  EXPECT_EQ(0x7BEF, buffer.pixel(5, 3));
  EXPECT_EQ(kBlack, buffer.pixel(2, 1));
  // 254 gives 31/32 of the source: white over black is 30, 61, 30.
  DrawingState almost = stateFor(6, 4, 0xFEFFFFFF);
  auto black = filledBuffer(2, 1, kBlack);
  fillRect(black, almost, 0, 0, 2, 1);
  EXPECT_EQ(0xF7BE, black.pixel(1, 0));
  // Sizes whose end leaves the int range still fill what is visible.
  auto wide = filledBuffer(4, 2);
  // In 32 bits 2 + 2147483647 wraps to a negative right edge, which would make the rectangle look
  // empty; columns 2 and 3 must still be inked.
  fillRect(wide, stateFor(4, 2), 2, 0, std::numeric_limits<std::int32_t>::max(), 1);
  EXPECT_EQ(picture({"..##", "...."}), art(wide));
}

// With zero corner sizes both calls must give plain rectangles: the fill covers columns and rows 0
// to 9, while the outline runs on to column and row 10.
TEST(RoundRect, NoCornersCoverTheFillAndTheOutline) {
  auto filled = filledBuffer(12, 12);
  fillRoundRect(filled, stateFor(12, 12), 0, 0, 10, 10, 0, 0);
  EXPECT_EQ(100, countPixels(filled, kBlack));
  for (std::int32_t i = 0; i < 10; ++i) EXPECT_EQ(kBlack, filled.pixel(i, i));
  EXPECT_EQ(kWhite, filled.pixel(10, 9));
  EXPECT_EQ(kWhite, filled.pixel(9, 10));

  auto outline = filledBuffer(12, 12);
  drawRoundRect(outline, stateFor(12, 12), 0, 0, 10, 10, 0, 0);
  // 11 x 11 less the 9 x 9 inside is 121 - 81 = 40. The loop below checks exactly those 40 border
  // pixels, so the count rules out ink anywhere else.
  EXPECT_EQ(40, countPixels(outline, kBlack));  // the border of 11 x 11
  for (std::int32_t i = 0; i <= 10; ++i) {
    EXPECT_EQ(kBlack, outline.pixel(i, 0));
    EXPECT_EQ(kBlack, outline.pixel(i, 10));
    EXPECT_EQ(kBlack, outline.pixel(0, i));
    EXPECT_EQ(kBlack, outline.pixel(10, i));
  }
}

// Corners of 4 x 4 cost both shapes just their four corner pixels. The outline spans the full 8 x
// 6 buffer, and the fill spans 7 x 5, which leaves 35 - 4 = 31 pixels and keeps column 7 and row 5
// white.
TEST(RoundRect, CornersByHand) {
  auto outline = filledBuffer(8, 6);
  drawRoundRect(outline, stateFor(8, 6), 0, 0, 7, 5, 4, 4);
  EXPECT_EQ(picture({".######.", "#......#", "#......#", "#......#", "#......#", ".######."}), art(outline));
  auto filled = filledBuffer(8, 6);
  fillRoundRect(filled, stateFor(8, 6), 0, 0, 7, 5, 4, 4);
  EXPECT_EQ(picture({".#####..", "#######.", "#######.", "#######.", ".#####..", "........"}), art(filled));
}

TEST(RoundShapes, OverTheLargestExtentDrawNothing) {
  auto buffer = filledBuffer(4, 4);
  DrawingState state = stateFor(4, 4);
  // 65536 is one past the largest extent, in the width here and in the height on the next line;
  // one direction over the limit is enough to refuse the shape.
  fillRoundRect(buffer, state, 0, 0, 65536, 10, 8, 8);
  drawRoundRect(buffer, state, 0, 0, 10, 65536, 8, 8);
  fillArc(buffer, state, 0, 0, 65536, 65536, 0, 360);
  drawArc(buffer, state, -100000, -100000, 200000, 200000, 0, 360);
  EXPECT_EQ(16, countPixels(buffer, kWhite));
  // At the largest extent the 64-bit ellipse terms stay exact: a circle of
  // radius 32767 around the buffer still covers it whole.
  fillArc(buffer, state, -32766, -32766, 65535, 65535, 0, 360);
  EXPECT_EQ(16, countPixels(buffer, kBlack));
}

// Angle 0 points right and positive arcs run counter-clockwise, so 0 by 90 is the upper right
// quarter and 180 by 90 the lower left. Starting at 90 and going -90 inks the same pixels as 0 by
// 90, and 400 degrees counts as a full turn. The 1 x 3 case ignores the angles: the slanted line
// to (1, 3) is drawn whole although a quarter was asked for.
TEST(DrawArc, SmallArcsByHand) {
  struct Case {
    std::int32_t w, h, start, arc;
    std::string expected;
  } cases[] = {
      {4, 4, 0, 360, picture({".###.", "#...#", "#...#", "#...#", ".###."})},
      {4, 4, 0, 400, picture({".###.", "#...#", "#...#", "#...#", ".###."})},
      {4, 4, 0, 90, picture({"..##.", "....#", "....#", ".....", "....."})},
      {4, 4, 90, -90, picture({"..##.", "....#", "....#", ".....", "....."})},
      {4, 4, 180, 90, picture({".....", ".....", "#....", "#....", ".##.."})},
      {4, 4, 30, 0, picture({".....", ".....", ".....", ".....", "....."})},
      {1, 3, 0, 90, picture({"#....", "#....", ".#...", ".#...", "....."})},  // w < 2: the line
  };
  for (const Case& c : cases) {
    auto buffer = filledBuffer(5, 5);
    drawArc(buffer, stateFor(5, 5), 0, 0, c.w, c.h, c.start, c.arc);
    EXPECT_EQ(c.expected, art(buffer)) << c.w << "x" << c.h << " from " << c.start << " by " << c.arc;
  }
}

// A 1 x 1 box inks its single pixel even for a quarter turn, but a 1 x 3 box stays empty for a
// full one, unlike the outline arc, which draws a line there. A span of 0 is empty too.
TEST(FillArc, TinyAndEmpty) {
  auto one = filledBuffer(3, 3);
  fillArc(one, stateFor(3, 3), 1, 1, 1, 1, 0, 90);
  EXPECT_EQ(picture({"...", ".#.", "..."}), art(one));
  auto none = filledBuffer(3, 3);
  fillArc(none, stateFor(3, 3), 0, 0, 1, 3, 0, 360);
  fillArc(none, stateFor(3, 3), 0, 0, 3, 3, 45, 0);
  EXPECT_EQ(9, countPixels(none, kWhite));
}

// The region of a filled arc: the ellipse filling the w x h box at the
// origin, cut to the sector from start over span degrees (counter-clockwise,
// angles measured in the box's own proportions as MIDP has them).
struct Sector {
  double w, h, start, span;
  // The box is scaled to the unit circle, with v negated because rows grow downwards while angles
  // grow upwards. For w 41 and h 29, the point (41, 14.5) gives u = 1, v = 0 and so angle 0.
  bool contains(double x, double y) const {
    double u = (x - w / 2) / (w / 2), v = -(y - h / 2) / (h / 2);
    if (u * u + v * v > 1) return false;
    if (span >= 360) return true;
    double angle = std::atan2(v, u) * 180 / std::numbers::pi;
    // fmod keeps the sign of its first argument, so 720 is added to hold it positive: atan2 gives
    // -180 at the least and start is at most 290. Angle -170 with start 110 gives 440, which
    // reduces to 80 degrees past the start.
    double from = std::fmod(angle - start + 720, 360);
    return from <= span;
  }
};

// A drawn pixel needs at least one of its nine samples in the sector, and a pixel with all nine
// inside must be drawn. Pixels in between may go either way, which leaves the rasteriser its
// rounding.
TEST(FillArc, LiesWithinTheSectorGrownByAPixelAndCoversItShrunkByOne) {
  constexpr std::int32_t kW = 41, kH = 29;
  const double samples[] = {-1.0, 0.0, 1.0};
  for (std::int32_t start : {20, 110, 200, 290}) {
    for (std::int32_t span = 15; span <= 360; span += 15) {
      for (bool clockwise : {false, true}) {
        auto buffer = filledBuffer(kW, kH);
        // The clockwise run covers the same sector from its other end, so one Sector serves both.
        // Its start reaches 290 + 360 = 650, which also exercises angles beyond a full turn.
        fillArc(buffer, stateFor(kW, kH), 0, 0, kW, kH, clockwise ? start + span : start, clockwise ? -span : span);
        Sector sector{kW, kH, double(start), double(span)};
        for (std::int32_t y = 0; y < kH; ++y) {
          for (std::int32_t x = 0; x < kW; ++x) {
            // Pixels are judged at their centres. The box's middle (20.5, 14.5) is the centre of
            // pixel (20, 14), so the apex allowance admits that pixel and its eight neighbours.
            double cx = x + 0.5, cy = y + 0.5;
            // The apex is a point of the sector, which the samples can miss.
            bool near = std::abs(cx - kW / 2.0) <= 1.5 && std::abs(cy - kH / 2.0) <= 1.5, deep = true;
            for (double dy : samples)
              for (double dx : samples) {
                bool in = sector.contains(cx + dx, cy + dy);
                near |= in;
                deep &= in;
              }
            bool drawn = buffer.pixel(x, y) == kBlack;
            // ASSERT ends the test at the first wrong pixel, so the full picture is printed once
            // and not for thousands of pixels.
            ASSERT_TRUE(!drawn || near) << "outside at " << x << "," << y << " start " << start << " span " << span
                                        << "\n" << art(buffer);
            ASSERT_TRUE(drawn || !deep) << "missing at " << x << "," << y << " start " << start << " span " << span
                                        << "\n" << art(buffer);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace torv::graphics
