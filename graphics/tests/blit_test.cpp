// Region blits: the eight transforms at the nine anchors on an asymmetric
// source, clipping, colour keys, alpha planes and range errors.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "graphics/anchor.h"
#include "graphics/blitter.h"
#include "graphics/image_fill.h"
#include "graphics/pixel565.h"
#include "graphics/tests/pixel_map.h"

namespace torv::graphics {
namespace {

using testing::filledBuffer;
using testing::OwnedBuffer;

// Zero is a value no pixel expected to be copied has, so a missed write cannot pass for a good
// one.
constexpr std::uint16_t kBackground = 0x0000;

// A B C
// D E F
OwnedBuffer asymmetricSource() {
  // Six different values on unequal sides make every one of the eight transforms give a different
  // picture.
  auto source = filledBuffer(3, 2);
  // i runs along the rows: 4 lands at (1, 1) as 'E'.
  for (std::uint16_t i = 0; i < 6; ++i) source.setPixel(i % 3, i / 3, static_cast<std::uint16_t>('A' + i));
  return source;
}

// What each transform makes of the source, one string per destination row.
const std::array<std::vector<std::string>, 8> kTransformed = {{
    {"ABC", "DEF"},        // none
    {"DEF", "ABC"},        // mirror + rot180
    {"CBA", "FED"},        // mirror
    {"FED", "CBA"},        // rot180
    {"AD", "BE", "CF"},    // mirror + rot270
    {"DA", "EB", "FC"},    // rot90
    {"CF", "BE", "AD"},    // rot270
    {"FC", "EB", "DA"},    // mirror + rot90
}};

// Checks all 144 destination pixels for each of the 72 pairings, so a stray write outside the
// image fails as surely as a wrong pixel inside it.
TEST(BlitRegion, EightTransformsAtNineAnchors) {
  using namespace anchor;
  // The order of both lists must match the hi and vi cases in the expected left and top below.
  const std::int32_t horizontal[] = {kLeft, kHCenter, kRight};
  const std::int32_t vertical[] = {kTop, kVCenter, kBottom};
  auto source = asymmetricSource();
  for (std::int32_t t = 0; t < 8; ++t) {
    const std::vector<std::string>& rows = kTransformed[std::size_t(t)];
    // Sizes come from the expected picture, as the last four transforms swap them to 2 by 3.
    auto w = static_cast<std::int32_t>(rows[0].size()), h = static_cast<std::int32_t>(rows.size());
    for (std::int32_t hi = 0; hi < 3; ++hi) {
      for (std::int32_t vi = 0; vi < 3; ++vi) {
        auto dst = filledBuffer(12, 12, kBackground);
        ASSERT_EQ(TransferResult::Done, blitRegion(dst, {0, 0, 12, 12}, source, {0, 0, 3, 2}, t, 6, 6,
                                                   horizontal[hi] | vertical[vi], BlitAlpha{}));
        // Centring halves and rounds down: a width of 3 starts at column 5. With the right anchor
        // it starts at 3 and ends at 5, just short of the anchor point.
        std::int32_t left = 6 - (hi == 0 ? 0 : hi == 1 ? w >> 1 : w);
        std::int32_t top = 6 - (vi == 0 ? 0 : vi == 1 ? h >> 1 : h);
        for (std::int32_t y = 0; y < 12; ++y)
          for (std::int32_t x = 0; x < 12; ++x) {
            bool inside = x >= left && x < left + w && y >= top && y < top + h;
            std::uint16_t expected =
                inside ? static_cast<std::uint16_t>(rows[std::size_t(y - top)][std::size_t(x - left)]) : kBackground;
            ASSERT_EQ(expected, dst.pixel(x, y)) << "transform " << t << " anchor " << hi << vi << " at " << x << ","
                                                 << y;
          }
      }
    }
  }
}

// The 10 by 20 region turns into 20 by 10, so centring on (50, 50) must cover columns 40 to 59 and
// rows 45 to 54. One uniform colour suffices, as only the box is under test.
TEST(BlitRegion, Rot90CentredCoversItsBox) {
  auto source = filledBuffer(30, 30, 0x1234);
  auto dst = filledBuffer(100, 100, kBackground);
  blitRegion(dst, {0, 0, 100, 100}, source, {5, 5, 10, 20}, transform::kRot90, 50, 50,
             anchor::kHCenter | anchor::kVCenter, BlitAlpha{});
  for (std::int32_t y = 0; y < 100; ++y)
    for (std::int32_t x = 0; x < 100; ++x)
      ASSERT_EQ(x >= 40 && x <= 59 && y >= 45 && y <= 54 ? 0x1234 : kBackground, dst.pixel(x, y)) << x << "," << y;
}

// A clipped blit draws exactly the clipped part of the unclipped one.
TEST(BlitRegion, ClippedBlitsAreTheVisiblePartOfTheWhole) {
  auto source = filledBuffer(5, 4);
  for (std::int32_t i = 0; i < 20; ++i) source.setPixel(i % 5, i / 5, static_cast<std::uint16_t>(100 + i));
  // Besides partial overlaps, the clips include some reaching past the buffer, one wholly to the
  // right of the image and one with no columns.
  const ClipRect clips[] = {{0, 0, 3, 3}, {4, 2, 7, 20}, {-5, 5, 100, 6}, {6, 0, 9, 9}, {3, 3, 3, 9}};
  for (std::int32_t t = 0; t < 8; ++t) {
    // The unclipped result is the reference, so this test judges the clipping alone; the
    // transforms themselves are checked against fixed pictures above.
    auto whole = filledBuffer(10, 10, kBackground);
    blitRegion(whole, {0, 0, 10, 10}, source, {1, 0, 4, 3}, t, 2, 2, 0, BlitAlpha{});
    for (const ClipRect& clip : clips) {
      // A new buffer for each clip keeps one case's pixels from hiding another's omissions.
      auto part = filledBuffer(10, 10, kBackground);
      blitRegion(part, clip, source, {1, 0, 4, 3}, t, 2, 2, 0, BlitAlpha{});
      for (std::int32_t y = 0; y < 10; ++y)
        for (std::int32_t x = 0; x < 10; ++x) {
          bool visible = x >= clip.x1 && x < clip.x2 && y >= clip.y1 && y < clip.y2;
          ASSERT_EQ(visible ? whole.pixel(x, y) : kBackground, part.pixel(x, y))
              << "transform " << t << " clip " << clip.x1 << "," << clip.y1 << " at " << x << "," << y;
        }
    }
  }
}

// Images as wide as the destination copy as one block of rows; moved,
// clipped or flipped ones row by row. Each case against a pixel-by-pixel copy.
TEST(BlitRegion, WholeRowsOfEqualStridesAsTheySit) {
  // The values encode their position, (2, 1) being 19; the added 1 keeps the first pixel distinct
  // from the background.
  auto source = filledBuffer(6, 5);
  for (std::int32_t y = 0; y < 5; ++y)
    for (std::int32_t x = 0; x < 6; ++x) source.setPixel(x, y, static_cast<std::uint16_t>(y * 16 + x + 1));
  struct Case {
    std::int32_t transformCode, x, y;
    ClipRect clip;
  };
  // The rows cover an exact fit, a shift down, a shift off the top, a clip that cuts rows, a shift
  // sideways and the vertical flip, the last also moved and clipped.
  const Case cases[] = {
      {transform::kNone, 0, 0, {0, 0, 6, 5}},   {transform::kNone, 0, 2, {0, 0, 6, 5}},
      {transform::kNone, 0, -3, {0, 0, 6, 5}},  {transform::kNone, 0, 0, {0, 1, 6, 4}},
      {transform::kNone, 1, 0, {0, 0, 6, 5}},   {transform::kMirrorRot180, 0, 0, {0, 0, 6, 5}},
      {transform::kMirrorRot180, 0, 1, {0, 0, 6, 3}},
  };
  for (const Case& c : cases) {
    auto dst = filledBuffer(6, 5, kBackground);
    ASSERT_EQ(TransferResult::Done, blitRegion(dst, c.clip, source, {0, 0, 6, 5}, c.transformCode, c.x, c.y, 0, {}));
    for (std::int32_t y = 0; y < 5; ++y) {
      for (std::int32_t x = 0; x < 6; ++x) {
        // Maps the destination pixel back to the source. The flip counts rows from the bottom:
        // drawn at y = 1, destination row 1 shows source row 4.
        std::int32_t u = x - c.x, v = y - c.y;
        if (c.transformCode == transform::kMirrorRot180) v = 4 - v;
        bool inside = u >= 0 && u < 6 && v >= 0 && v < 5 && x >= c.clip.x1 && x < c.clip.x2 && y >= c.clip.y1 &&
                      y < c.clip.y2;
        EXPECT_EQ(dst.pixel(x, y), inside ? source.pixel(u, v) : kBackground)
            << "transform " << c.transformCode << " at " << c.x << ", " << c.y << ": pixel " << x << ", " << y;
      }
    }
  }
}

// A keyed row at every pairing of source and destination alignment and of
// row length: keys in either half of a pixel pair, pairs of keys, none.
TEST(BlitRegion, KeyedRowsAtEveryAlignment) {
  constexpr std::uint16_t kKey = 0x1234;
  auto source = filledBuffer(9, 1);
  // Three keys in a row and a lone one: moving the start by one pixel changes which of them share
  // a pair.
  const std::uint16_t row[9] = {1, kKey, kKey, kKey, 5, 6, kKey, 8, 9};
  for (std::int32_t x = 0; x < 9; ++x) source.setPixel(x, 0, row[x]);
  source.setFlags(image_flags::kTransparent | image_flags::kColorKey);
  source.setColorKey(kKey);
  for (std::int32_t from = 0; from < 3; ++from) {
    // Starts from width 0, which must report Done and draw nothing; the upper limit keeps the
    // region inside the 9 source pixels.
    for (std::int32_t width = 0; width <= 9 - from; ++width) {
      for (std::int32_t at = 0; at < 3; ++at) {
        auto dst = filledBuffer(12, 1, kBackground);
        ASSERT_EQ(TransferResult::Done,
                  blitRegion(dst, {0, 0, 12, 1}, source, {from, 0, width, 1}, transform::kNone, at, 0, 0, {}));
        for (std::int32_t x = 0; x < 12; ++x) {
          std::int32_t u = x - at + from;
          // The position tests come first because u can be negative or past the row, and row[u] is
          // then not read.
          bool lands = x >= at && x < at + width && row[u] != kKey;
          EXPECT_EQ(dst.pixel(x, 0), lands ? row[u] : kBackground)
              << "from " << from << ", width " << width << ", at " << at << ": pixel " << x;
        }
      }
    }
  }
}

// The key is compared after reduction to 565, not as RGB: (3, 254, 6) becomes (0, 63, 0), the same
// pixel as pure green, so it is hidden too. The grey between them shows that other pixels are
// still drawn.
TEST(BlitRegion, ColorKeyHidesEveryPixelOfItsValue) {
  auto source = filledBuffer(3, 1);
  ImageFill fill(source, {}, nullptr);
  fill.setTransparentColor(0x00FF00, -1);
  // Pure green, a grey, and a green of another RGB that truncates to the key.
  const std::uint8_t row[] = {0x00, 0xFF, 0x00, 0x80, 0x80, 0x80, 0x03, 0xFE, 0x06};
  fill.setRow(0, row, nullptr, true);
  auto dst = filledBuffer(3, 1, kBackground);
  drawImage(dst, {0, 0, 3, 1}, source, {}, 0, 0, 0);
  EXPECT_EQ(kBackground, dst.pixel(0, 0));
  EXPECT_EQ(colorToPixel(0x808080), dst.pixel(1, 0));
  EXPECT_EQ(kBackground, dst.pixel(2, 0));
}

// Draws one black row with one alpha plane over white under three flag settings. With partial
// alpha, 128 gives 0x7BEF, channels 15, 31 and 15, about half; as a mask any alpha but 0 draws
// fully; without flags the plane has no effect.
TEST(BlitRegion, AlphaPlanes) {
  auto source = filledBuffer(4, 1, testing::kBlack);
  std::uint8_t plane[] = {0, 255, 128, 7};
  struct Case {
    std::uint16_t flags;
    std::array<std::uint16_t, 4> expected;
  } cases[] = {
      {image_flags::kTransparent | image_flags::kPartialAlpha, {0xFFFF, 0x0000, 0x7BEF, 0xFFFF}},  // 7 >> 3 is 0
      {image_flags::kTransparent, {0xFFFF, 0x0000, 0x0000, 0x0000}},  // no partial values: a mask
      {0, {0x0000, 0x0000, 0x0000, 0x0000}},                          // opaque
  };
  for (const Case& c : cases) {
    source.setFlags(c.flags);
    auto dst = filledBuffer(4, 1);
    drawImage(dst, {0, 0, 4, 1}, source, plane, 0, 0, 0);
    for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(c.expected[std::size_t(x)], dst.pixel(x, 0)) << c.flags << " " << x;
  }
}

// Every alpha byte, forwards and mirrored, over pixels whose channels all
// vary, gives what one composite of the pixel gives (alpha 0 leaves it).
TEST(BlitRegion, EveryPartialAlphaBlendsAsOnePixelDoes) {
  constexpr std::int32_t kWide = 259;  // every alpha and a remainder past the unrolled loop
  auto source = filledBuffer(kWide, 1);
  auto background = filledBuffer(kWide, 1);
  std::vector<std::uint8_t> plane(kWide);
  // A fixed seed makes the colours vary yet repeat on every run; source and background take
  // different bits of it.
  std::uint32_t seed = 12345;
  for (std::int32_t x = 0; x < kWide; ++x) {
    seed = seed * 1103515245u + 12345u;
    source.setPixel(x, 0, static_cast<std::uint16_t>(seed >> 8));
    background.setPixel(x, 0, static_cast<std::uint16_t>(seed >> 16));
    // The cast wraps, so the last three columns have alpha 0, 1 and 2 again.
    plane[std::size_t(x)] = static_cast<std::uint8_t>(x);
  }
  source.setFlags(image_flags::kTransparent | image_flags::kPartialAlpha);
  BlitAlpha alpha;
  alpha.sourcePlane = plane;
  for (std::int32_t transformCode : {transform::kNone, transform::kMirror}) {
    auto dst = filledBuffer(kWide, 1);
    // Each transform needs the background afresh, since the blit before it has blended into dst.
    for (std::int32_t x = 0; x < kWide; ++x) dst.setPixel(x, 0, background.pixel(x, 0));
    ASSERT_EQ(TransferResult::Done,
              blitRegion(dst, {0, 0, kWide, 1}, source, {0, 0, kWide, 1}, transformCode, 0, 0, 0, alpha));
    for (std::int32_t x = 0; x < kWide; ++x) {
      // Mirrored, column 0 shows source column 258. The plane is read with the same index, so each
      // alpha must travel with its pixel.
      std::int32_t u = transformCode == transform::kNone ? x : kWide - 1 - x;
      EXPECT_EQ(composite(background.pixel(x, 0), source.pixel(u, 0), plane[std::size_t(u)]), dst.pixel(x, 0))
          << "transform " << transformCode << " x " << x;
    }
  }
}

// Regions that leave the 4 by 4 source on each side, and transform codes just outside 0 to 7, must
// be refused. Adding 1 and kMax in 32 bits would turn negative and slip under a plain comparison
// with the width.
TEST(BlitRegion, RangeErrorsIncludingWrappingOnes) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  auto source = filledBuffer(4, 4);
  auto dst = filledBuffer(4, 4);
  struct Case {
    SourceRegion region;
    std::int32_t transform;
  } refused[] = {
      {{-1, 0, 2, 2}, 0}, {{0, -1, 2, 2}, 0}, {{1, 0, 4, 2}, 0}, {{0, 1, 2, 4}, 0},
      {{1, 0, kMax, 1}, 0},  // x + w wraps in 32 bits
      {{0, 2, 1, kMax}, 0}, {{0, 0, 2, 2}, 8}, {{0, 0, 2, 2}, -1},
  };
  for (const Case& c : refused)
    EXPECT_EQ(TransferResult::IllegalArgument,
              blitRegion(dst, {0, 0, 4, 4}, source, c.region, c.transform, 0, 0, 0, BlitAlpha{}))
        << c.region.x << "," << c.region.y << " " << c.region.width << "x" << c.region.height;
  // An empty region at the far corner is still in range, as 4 + 0 does not exceed the size.
  EXPECT_EQ(TransferResult::Done, blitRegion(dst, {0, 0, 4, 4}, source, {4, 4, 0, 0}, 0, 0, 0, 0, BlitAlpha{}));
  // Destination points far out draw nothing and do not wrap into view.
  source.setPixel(0, 0, 0x1111);
  EXPECT_EQ(TransferResult::Done,
            blitRegion(dst, {0, 0, 4, 4}, source, {0, 0, 4, 4}, 0, kMax, kMax, anchor::kLeft | anchor::kTop, BlitAlpha{}));
  // Source and destination are otherwise both white, so the 0x1111 pixel is the one that would
  // bring the count down to 15 if it wrapped into view.
  EXPECT_EQ(16, testing::countPixels(dst, testing::kWhite));
}

// Turning the 3 by 2 source gives DA, EB, FC in a 2 by 3 copy. The plane numbers A to F as 1 to 6,
// so the same turn must yield 4 1, 5 2, 6 3, and the flags must arrive without being set on the
// copy.
TEST(CopyTransformed, CopiesPixelsAlphaAndFlags) {
  auto source = asymmetricSource();
  source.setFlags(image_flags::kTransparent | image_flags::kPartialAlpha);
  std::uint8_t plane[] = {1, 2, 3, 4, 5, 6};
  auto copy = filledBuffer(2, 3);
  std::uint8_t copyPlane[6] = {};
  ImageFill fill(copy, copyPlane, nullptr);
  ASSERT_EQ(TransferResult::Done, fill.copyTransformed(source, plane, {0, 0, 3, 2}, transform::kRot90));
  EXPECT_EQ(std::uint16_t('D'), copy.pixel(0, 0));
  EXPECT_EQ(std::uint16_t('C'), copy.pixel(1, 2));
  const std::uint8_t expected[] = {4, 1, 5, 2, 6, 3};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(expected[i], copyPlane[i]) << i;
  EXPECT_EQ(image_flags::kTransparent | image_flags::kPartialAlpha, copy.flags());
}

}  // namespace
}  // namespace torv::graphics
