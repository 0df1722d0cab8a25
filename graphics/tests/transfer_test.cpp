// drawRGB, getRGB and copyArea: values, clipping, overlapping moves, and
// range checks of every row's first and last element, wrapping ones included.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "graphics/anchor.h"
#include "graphics/blitter.h"
#include "graphics/pixel565.h"
#include "graphics/tests/pixel_map.h"

namespace torv::graphics {
namespace {

using testing::filledBuffer;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// After the array come offset, scan, x, y, w, h and processAlpha. The value for column c of row r
// is read at offset + r * scan + c.
TEST(DrawRgb, ValuesAlphaAndNegativeScan) {
  auto buffer = filledBuffer(4, 2);
  const std::int32_t values[] = {0x00FF0000, static_cast<std::int32_t>(0x80000000), 0x7F0000FF, 0,
                                 0x11, 0x22, 0x33, 0x44};
  // Without processAlpha every value is opaque.
  ASSERT_EQ(TransferResult::Done, drawRgb(buffer, {0, 0, 4, 2}, values, 0, 4, 0, 0, 4, 1, false));
  EXPECT_EQ(0xF800, buffer.pixel(0, 0));
  EXPECT_EQ(0x0000, buffer.pixel(1, 0));
  auto blended = filledBuffer(4, 1);
  ASSERT_EQ(TransferResult::Done, drawRgb(blended, {0, 0, 4, 1}, values, 0, 4, 0, 0, 4, 1, true));
  EXPECT_EQ(0xFFFF, blended.pixel(0, 0));  // alpha 0 leaves the pixel
  EXPECT_EQ(0x7BEF, blended.pixel(1, 0));
  // 0x7F >> 3 is 15, so alpha 127 weighs the blue source at 15 parts of 32 over white.
  EXPECT_EQ(blendPixel565(0xFFFF, 0x001F, 0x7F >> 3), blended.pixel(2, 0));
  // A negative scan walks the rows upwards through the array.
  auto flipped = filledBuffer(4, 2);
  // Row 0 reads from index 4, where 0x11 stands, and row 1 from 4 - 4 = 0, where the red value
  // stands.
  ASSERT_EQ(TransferResult::Done, drawRgb(flipped, {0, 0, 4, 2}, values, 4, -4, 0, 0, 4, 2, false));
  EXPECT_EQ(colorToPixel(0x11), flipped.pixel(0, 0));
  EXPECT_EQ(0xF800, flipped.pixel(0, 1));
  // Clipped: the first value used is the first visible one.
  auto clipped = filledBuffer(4, 2);
  // The first visible pixel is column 2 of row 1, one column and one row into the area, so its
  // value comes from index 0 + 4 + 1 = 5, which holds 0x22.
  ASSERT_EQ(TransferResult::Done, drawRgb(clipped, {2, 1, 4, 2}, values, 0, 4, 1, 0, 3, 2, false));
  EXPECT_EQ(colorToPixel(0x22), clipped.pixel(2, 1));
  EXPECT_EQ(colorToPixel(0x33), clipped.pixel(3, 1));
  EXPECT_EQ(0xFFFF, clipped.pixel(1, 1));
}

// Every alpha byte over colours whose bits below each channel's step vary
// too gives what one composite of the converted colour gives.
TEST(DrawRgb, EveryAlphaBlendsAsOnePixelDoes) {
  constexpr std::int32_t kWide = 259;  // every alpha and a remainder past the unrolled loop
  std::vector<std::int32_t> values(kWide);
  auto dst = filledBuffer(kWide, 1);
  std::vector<std::uint16_t> before(kWide);
  std::uint32_t seed = 777;
  for (std::int32_t x = 0; x < kWide; ++x) {
    // Unsigned arithmetic wraps by definition, and the fixed seed makes each run test the same
    // colours.
    seed = seed * 1103515245u + 12345u;
    values[std::size_t(x)] = static_cast<std::int32_t>((std::uint32_t(x & 0xFF) << 24) | (seed & 0xFFFFFFu));
    // The row is overwritten by the draw, so the old pixels are kept here to compute the expected
    // blend from.
    before[std::size_t(x)] = static_cast<std::uint16_t>(seed >> 13);
    dst.setPixel(x, 0, before[std::size_t(x)]);
  }
  ASSERT_EQ(TransferResult::Done, drawRgb(dst, {0, 0, kWide, 1}, values, 0, kWide, 0, 0, kWide, 1, true));
  for (std::int32_t x = 0; x < kWide; ++x) {
    auto value = static_cast<std::uint32_t>(values[std::size_t(x)]);
    EXPECT_EQ(composite(before[std::size_t(x)], colorToPixel(value), static_cast<std::uint8_t>(value >> 24)),
              dst.pixel(x, 0))
        << std::hex << value;
  }
}

// The array holds 16 values, so the ends of the first and last rows must fall in 0 to 15. Offset 1
// with scan 4 puts the last row at 13 to 16, one too far, and offset 11 with scan -4 starts it at
// 11 - 12 = -1. A scan of 17 is refused although the one value used, at index 0, exists. A
// negative width over two rows is an error, while a width of 0 with a negative height is simply
// nothing to draw.
TEST(DrawRgb, RangeErrors) {
  auto buffer = filledBuffer(4, 4);
  std::vector<std::int32_t> rgb(16);
  struct Case {
    std::int32_t offset, scan, w, h;
    TransferResult expected;
  } cases[] = {
      {-1, 10, 1, 2, TransferResult::ArrayIndexOutOfBounds},
      {16, 1, 1, 1, TransferResult::ArrayIndexOutOfBounds},
      {0, 4, 4, 4, TransferResult::Done},
      {1, 4, 4, 4, TransferResult::ArrayIndexOutOfBounds},   // the last row's end
      {12, -4, 4, 4, TransferResult::Done},
      {11, -4, 4, 4, TransferResult::ArrayIndexOutOfBounds}, // the last row's start
      {0, 4096, 1, (1 << 20) + 1, TransferResult::ArrayIndexOutOfBounds},  // 4096 * 2^20 wraps to 0
      {0, kMax, 1, 3, TransferResult::ArrayIndexOutOfBounds},
      {15, kMin, 1, 2, TransferResult::ArrayIndexOutOfBounds},
      {0, 17, 1, 1, TransferResult::ArrayIndexOutOfBounds},  // a scan longer than the array
      {0, 4, -1, 2, TransferResult::ArrayIndexOutOfBounds},
      {0, 4, 0, -5, TransferResult::Done},                   // nothing to draw
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, drawRgb(buffer, {0, 0, 4, 4}, rgb, c.offset, c.scan, 0, 0, c.w, c.h, false))
        << c.offset << " " << c.scan << " " << c.w << "x" << c.h;
}

TEST(GetRgb, AlphaByTransparencyKind) {
  auto image = filledBuffer(3, 1);
  image.setPixel(0, 0, colorToPixel(0x00FF00));
  image.setPixel(1, 0, colorToPixel(0xFF0000));
  std::int32_t out[3];
  ASSERT_EQ(TransferResult::Done, getRgb(image, {}, out, 0, 3, 0, 0, 3, 1));
  // Channels are shifted back up with zeros below them: green 63 becomes 0xFC and red or blue 31
  // becomes 0xF8. White therefore reads back as F8FCF8 and not FFFFFF.
  EXPECT_EQ(static_cast<std::int32_t>(0xFF00FC00), out[0]);
  EXPECT_EQ(static_cast<std::int32_t>(0xFFF8FCF8), out[2]);
  image.setFlags(image_flags::kTransparent | image_flags::kColorKey);
  image.setColorKey(colorToPixel(0x00FF00));
  ASSERT_EQ(TransferResult::Done, getRgb(image, {}, out, 0, 3, 0, 0, 3, 1));
  EXPECT_EQ(0x0000FC00, out[0]);  // the key's colour with alpha 0
  EXPECT_EQ(static_cast<std::int32_t>(0xFFF80000), out[1]);
  const std::uint8_t plane[] = {9, 128, 255};
  // kColorKey is no longer among the flags, so the green pixel that was fully transparent now
  // takes its alpha of 9 from the plane, which has one byte per pixel.
  image.setFlags(image_flags::kTransparent | image_flags::kPartialAlpha);
  ASSERT_EQ(TransferResult::Done, getRgb(image, plane, out, 0, 3, 0, 0, 3, 1));
  EXPECT_EQ(0x0900FC00, out[0]);
  EXPECT_EQ(static_cast<std::int32_t>(0x80F80000), out[1]);
}

// Two kinds of refusal are told apart: a region that leaves the image, or a scan shorter than a
// row, is an illegal argument, while a valid region that misses the array is an index error.
// Offset 13 with four values would end at index 16, and offset 8 with scan -4 puts the fourth row
// at 8 - 12 = -4.
TEST(GetRgb, RangeErrors) {
  auto image = filledBuffer(4, 4);
  std::vector<std::int32_t> rgb(16);
  struct Case {
    std::int32_t offset, scan, x, y, w, h;
    TransferResult expected;
  } cases[] = {
      {0, 4, 0, 0, 4, 4, TransferResult::Done},
      {0, 3, 0, 0, 4, 4, TransferResult::IllegalArgument},   // |scan| < w
      {0, 4, 1, 0, 4, 1, TransferResult::IllegalArgument},
      {0, 4, -1, 0, 1, 1, TransferResult::IllegalArgument},
      {0, 4, 1, 0, kMax, 1, TransferResult::IllegalArgument},  // x + w wraps
      {-1, 4, 0, 0, 1, 1, TransferResult::ArrayIndexOutOfBounds},
      {13, 4, 0, 0, 4, 1, TransferResult::ArrayIndexOutOfBounds},
      {12, -4, 0, 0, 4, 4, TransferResult::Done},
      {8, -4, 0, 0, 4, 4, TransferResult::ArrayIndexOutOfBounds},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, getRgb(image, {}, rgb, c.offset, c.scan, c.x, c.y, c.w, c.h)) << c.offset << " " << c.scan;
  // A 1 x 32769 image read with scan 131072: the last row lies at 2^32,
  // which wraps to 0 in 32 bits.
  auto tall = filledBuffer(1, 32769);
  EXPECT_EQ(TransferResult::ArrayIndexOutOfBounds, getRgb(tall, {}, rgb, 0, 131072, 0, 0, 1, 32769));
}

TEST(CopyArea, OverlappingMovesFourWays) {
  // The 25 pixels get distinct values, so one that is read after being overwritten shows up.
  auto numbered = [] {
    auto image = filledBuffer(5, 5);
    for (std::int32_t i = 0; i < 25; ++i) image.setPixel(i % 5, i / 5, static_cast<std::uint16_t>(i + 1));
    return image;
  };
  // Source and target overlap in all five moves, so the copying order matters. Moving right by 1,
  // row 1 holds 7, 8, 9 in columns 1 to 3; copying pixel by pixel from the left would smear it to
  // 7, 7, 7.
  const std::int32_t moves[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}};
  for (const auto& move : moves) {
    auto image = numbered();
    auto original = numbered();
    ASSERT_EQ(TransferResult::Done, copyArea(image, {0, 0, 5, 5}, 1, 1, 3, 3, 1 + move[0], 1 + move[1],
                                             anchor::kTop | anchor::kLeft));
    for (std::int32_t y = 0; y < 5; ++y)
      for (std::int32_t x = 0; x < 5; ++x) {
        // The source position can lie outside the image, such as column -1 for x 0 and a move of
        // 1, but it is read only when moved is true.
        std::int32_t sx = x - move[0], sy = y - move[1];
        bool moved = x >= 1 + move[0] && x < 4 + move[0] && y >= 1 + move[1] && y < 4 + move[1];
        ASSERT_EQ(moved ? original.pixel(sx, sy) : original.pixel(x, y), image.pixel(x, y))
            << move[0] << "," << move[1] << " at " << x << "," << y;
      }
  }
}

TEST(CopyArea, AnchorClipAndRange) {
  auto image = filledBuffer(6, 6, 0);
  image.setPixel(0, 0, 7);
  // HCENTER | VCENTER on (3, 3) puts a 2 x 2 area at (2, 2); the clip keeps
  // its right column only.
  image.setPixel(1, 0, 8);
  image.setPixel(0, 1, 9);
  image.setPixel(1, 1, 10);
  // Half of 2 is 1, so the area's corner goes from (3, 3) to (2, 2). Target column 3 then takes
  // source column 1, the values 8 and 10.
  ASSERT_EQ(TransferResult::Done, copyArea(image, {3, 0, 6, 6}, 0, 0, 2, 2, 3, 3, anchor::kHCenter | anchor::kVCenter));
  // The background is 0 and the source pixel 7, so a 0 here shows that the clip held column 2
  // back.
  EXPECT_EQ(0, image.pixel(2, 2));
  EXPECT_EQ(8, image.pixel(3, 2));
  EXPECT_EQ(10, image.pixel(3, 3));
  // The source must lie wholly inside the 6 x 6 image: here 1 + 6 = 7 passes the right edge, next
  // the left edge is -1, and last 1 + kMax leaves the int range.
  EXPECT_EQ(TransferResult::IllegalArgument, copyArea(image, {0, 0, 6, 6}, 1, 0, 6, 1, 0, 0, 0));
  EXPECT_EQ(TransferResult::IllegalArgument, copyArea(image, {0, 0, 6, 6}, -1, 0, 1, 1, 0, 0, 0));
  EXPECT_EQ(TransferResult::IllegalArgument, copyArea(image, {0, 0, 6, 6}, 0, 1, 1, kMax, 0, 0, 0));
}

}  // namespace
}  // namespace torv::graphics
