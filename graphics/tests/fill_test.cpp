// Filled triangles and polygons: hand-drawn maps, degenerate and huge
// vertices, edges above the clip, and blending every pixel once.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "graphics/rasteriser.h"
#include "graphics/tests/pixel_map.h"

namespace torv::graphics {
namespace {

using testing::art;
using testing::countPixels;
using testing::filledBuffer;
using testing::kBlack;
using testing::picture;
using testing::stateFor;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(FillTriangle, ByHandAndInAnyVertexOrder) {
  const std::string expected = picture({"#####.", "####..", "###...", "##....", "#.....", "......"});
  std::array<std::array<std::int32_t, 2>, 3> v = {{{0, 0}, {4, 0}, {0, 4}}};
  std::array<int, 3> order = {0, 1, 2};
  do {
    auto buffer = filledBuffer(6, 6);
    fillTriangle(buffer, stateFor(6, 6), v[order[0]][0], v[order[0]][1], v[order[1]][0], v[order[1]][1],
                 v[order[2]][0], v[order[2]][1]);
    EXPECT_EQ(expected, art(buffer)) << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(FillTriangle, DegenerateTrianglesAreDrawnAsTwoLines) {
  struct Case {
    std::int32_t x1, y1, x2, y2, x3, y3;
    std::string expected;
  } cases[] = {
      {0, 0, 0, 0, 3, 2, picture({"#...", ".##.", "...#"})},  // two equal vertices
      {1, 0, 1, 2, 1, 1, picture({".#..", ".#..", ".#.."})},  // all x equal
      {0, 1, 3, 1, 1, 1, picture({"....", "####", "...."})},  // all y equal
  };
  for (const Case& c : cases) {
    auto buffer = filledBuffer(4, 3);
    fillTriangle(buffer, stateFor(4, 3), c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
    EXPECT_EQ(c.expected, art(buffer));
  }
}

TEST(FillTriangle, HugeVerticesCostOnlyTheVisibleRows) {
  auto buffer = filledBuffer(4, 4);
  fillTriangle(buffer, stateFor(4, 4), kMin, 0, kMax, 0, 0, kMax);
  EXPECT_EQ(16, countPixels(buffer, kBlack));
  auto clipped = filledBuffer(4, 4);
  DrawingState state = stateFor(4, 4);
  state.clip = {1, 1, 3, 3};
  fillTriangle(clipped, state, kMin, -10, kMax, -10, 0, kMax);
  EXPECT_EQ(picture({"....", ".##.", ".##.", "...."}), art(clipped));
}

TEST(FillTriangle, BlendsEachPixelOnce) {
  auto buffer = filledBuffer(8, 8);
  fillTriangle(buffer, stateFor(8, 8, 0x80000000), 0, 0, 7, 2, 2, 7);
  int blended = countPixels(buffer, 0x7BEF);
  EXPECT_GT(blended, 20);
  EXPECT_EQ(64, blended + countPixels(buffer, testing::kWhite));
}

TEST(FillPolygon, EdgesAboveTheClipStillFillTheVisiblePart) {
  // The first edge (last vertex to the first) lies wholly above the clip.
  const std::int32_t xs[] = {4, 4, 0, 0, 2};
  const std::int32_t ys[] = {-5, 3, 3, -5, -9};
  auto buffer = filledBuffer(6, 5);
  fillPolygon(buffer, {0, 0, 6, 5}, xs, ys, 0, 0, 0xFF000000);
  EXPECT_EQ(picture({"#####.", "#####.", "#####.", "......", "......"}), art(buffer));
  // The same, moved by the translation and clipped below.
  auto moved = filledBuffer(6, 5);
  fillPolygon(moved, {0, 0, 6, 2}, xs, ys, 1, -1, 0xFF000000);
  EXPECT_EQ(picture({".#####", ".#####", "......", "......", "......"}), art(moved));
}

TEST(FillPolygon, EvenOddHolesHugeVerticesAndAlpha) {
  // A square with a square hole, traced as one outline that crosses to the
  // hole and back along the same diagonal.
  const std::int32_t xs[] = {0, 6, 6, 0, 0, 2, 2, 4, 4, 2};
  const std::int32_t ys[] = {0, 0, 6, 6, 0, 2, 4, 4, 2, 2};
  auto ring = filledBuffer(7, 6);
  fillPolygon(ring, {0, 0, 7, 6}, xs, ys, 0, 0, 0xFF000000);
  EXPECT_EQ(picture({"#######", "#######", "###.###", "###.###", "#######", "#######"}), art(ring));

  const std::int32_t hx[] = {kMin, kMax, 0};
  const std::int32_t hy[] = {kMin, kMin, kMax};
  auto huge = filledBuffer(4, 4);
  fillPolygon(huge, {0, 0, 4, 4}, hx, hy, kMin, 0, 0x80000000);  // the translated x leave 32 bits
  auto plain = filledBuffer(4, 4);
  fillPolygon(plain, {0, 0, 4, 4}, hx, hy, 0, 0, 0x80000000);
  EXPECT_EQ(16, countPixels(plain, 0x7BEF));
  EXPECT_EQ(16, countPixels(huge, testing::kWhite));  // moved far off the buffer
}

}  // namespace
}  // namespace torv::graphics
