// The stand-in screen's settings.
#include <gtest/gtest.h>

#include "platform/screen.h"

namespace {

using torv::platform::screenModeFrom;

// A table of size and depth texts goes through screenModeFrom, and text it cannot use gives
// 240x320 and 16 bits.
TEST(Screen, SettingsAndTheirFallbacks) {
  struct Case {
    const char* size;
    const char* depth;
    int width, height, bits;
  };
  // The rows sit on the limits: 4096 and 32 are taken, 4097 and 33 are not. Zero, a minus sign, a
  // blank or a trailing x also leads to the fallback.
  const Case cases[] = {
      {nullptr, nullptr, 240, 320, 16}, {"176x208", "4", 176, 208, 4}, {"320x240", "1", 320, 240, 1},
      {"4096x1", "32", 4096, 1, 32},    {"0x10", "0", 240, 320, 16},   {"4097x10", "33", 240, 320, 16},
      {"10x", "-2", 240, 320, 16},      {"x10", "2 ", 240, 320, 16},   {"10x10x", "", 240, 320, 16},
      {"-1x10", " 2", 240, 320, 16},    {"12x34", "2", 12, 34, 2},
  };
  for (const Case& c : cases) {
    auto mode = screenModeFrom(c.size, c.depth);
    EXPECT_EQ(mode.width, c.width) << (c.size ? c.size : "unset");
    EXPECT_EQ(mode.height, c.height) << (c.size ? c.size : "unset");
    EXPECT_EQ(mode.depth, c.bits) << (c.depth ? c.depth : "unset");
  }
}

}  // namespace
