// Colours to pixels and back, the blend, the device colours of small depths,
// and anchors.
#include <gtest/gtest.h>

#include "graphics/anchor.h"
#include "graphics/device_color.h"
#include "graphics/pixel565.h"

namespace torv::graphics {
namespace {

TEST(Pixel565, ConvertsByTruncationBothWays) {
  EXPECT_EQ(0xF800, colorToPixel(0xFF0000));
  EXPECT_EQ(0x07E0, colorToPixel(0x00FF00));
  EXPECT_EQ(0x001F, colorToPixel(0x0000FF));
  EXPECT_EQ(0x0000, colorToPixel(0xFF070307));  // below each channel's step; alpha ignored
  EXPECT_EQ(0xF8FCF8u, pixelToColor(0xFFFF));
  EXPECT_EQ(0x103450u, displayColor(0x123456));
}

TEST(Pixel565, BlendWeighsAllChannelsByTheFiveBitAlpha) {
  struct Case {
    std::uint16_t dst, src;
    std::uint32_t a;
    std::uint16_t expected;
  } cases[] = {
      {0xFFFF, 0x0000, 128 >> 3, 0x7BEF},  // black at alpha 128 over white: each channel half way
      {0x0000, 0xFFFF, 254 >> 3, 0xF7BE},  // 254 gives 31/32 of the source: 30, 61, 30
      {0x1234, 0xFFFF, 0, 0x1234},         // weight 0 keeps the destination
      {0xF800, 0x001F, 16, 0x780F},        // red to blue, half way
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, blendPixel565(c.dst, c.src, c.a)) << std::hex << c.dst;
  EXPECT_EQ(0x1234, composite(0xFFFF, 0x1234, 255));
}

TEST(DeviceColor, SmallDepthsUseTheGreyRamps) {
  struct Case {
    std::uint32_t color;
    std::int32_t gray;
    bool grayGiven;
    std::int32_t depth;
    std::uint32_t shown;  // the colour whose pixel is expected
  } cases[] = {
      {0x123456, 0, false, 16, 0x123456},
      {0, 127, true, 1, 0x000000},
      {0, 128, true, 1, 0xAEC0AE},
      {0xFFFFFF, 0, false, 4, 0xAEC0AE},  // weighed grey 254: ramp16[15]
      {0xFFFFFF, 0, false, 2, 0xAEC0AE},  // ramp4[3]
      {0x808080, 0, false, 2, 0x6F7B6F},  // weighed grey 127: ramp4[1]
      {0x000000, 0x40, true, 4, 0x667166},  // ramp16[4]
      {0x000000, 0xC0, true, 2, 0xAEC0AE},  // ramp4[3]
  };
  for (const Case& c : cases)
    EXPECT_EQ(colorToPixel(c.shown), devicePixelOfColor(c.color, c.gray, c.grayGiven, c.depth))
        << std::hex << c.color << " depth " << std::dec << c.depth;
  EXPECT_EQ(0, devicePixelOfColor(0xFFFFFF, 0, false, 3));
}

TEST(Anchor, NeedsOneHorizontalAndOneVerticalBit) {
  using namespace anchor;
  struct Case {
    std::int32_t value, illegal;
    bool valid;
  } cases[] = {
      {0, kVCenter, true},
      {kTop | kLeft, kVCenter, true},
      {kBaseline | kHCenter, kVCenter, true},
      {kVCenter | kLeft, kVCenter, false},  // text refuses VCENTER
      {kVCenter | kLeft, kBaseline, true},  // images take it
      {kBaseline | kLeft, kBaseline, false},
      {kLeft | kRight | kTop, kVCenter, false},
      {kTop, kVCenter, false},
      {kLeft, kVCenter, false},
      {128 | kTop | kLeft, kVCenter, false},
      {-1, kVCenter, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid, isValidAnchor(c.value, c.illegal)) << c.value;
}

}  // namespace
}  // namespace torv::graphics
