// The display the port reports: the stand-in's size and depth, the flag
// word, the test runner's bar and the rotation.
#include <gtest/gtest.h>

#include "port/display.h"
#include "port/os_services.h"

namespace {

// The order of the members matters: the expected values below fill them by position, as width,
// height, canvas width, canvas height, color, depth, flags.
struct Info {
  std::int32_t width = 0, height = 0, canvasWidth = 0, canvasHeight = 0, color = 0, depth = 0, flags = 0;
};

// Asks anew on each call, so a property or rotation changed just before is seen.
Info info() {
  Info i;
  KRX_os_getDisplayInfo(&i.width, &i.height, &i.canvasWidth, &i.canvasHeight, &i.color, &i.depth, &i.flags);
  return i;
}

TEST(Display, StandInScreenDepthsAndRunnerBar) {
  struct Case {
    const char* size;
    const char* depth;
    const char* runner;
    Info expected;
  };
  // Properties cannot be unset, so only the first case leaves them unset.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, {240, 320, 240, 320, 0xFFFFFF, 16, 0x1F}},
      {"240x320", "4", nullptr, {240, 320, 240, 320, 0xFFFFFF, 4, 0x1E}},
      {"240x320", "8", nullptr, {240, 320, 240, 320, 0xFFFFFF, 8, 0x1F}},
      {"240x320", "16", "http://runner/", {240, 320, 240, 294, 0xFFFFFF, 16, 0x1F}},
      {"480x640", "2", "http://runner/", {480, 640, 480, 588, 0xFFFFFF, 2, 0x1E}},
      {"320x240", "16", "", {320, 240, 320, 214, 0xFFFFFF, 16, 0x1F}},
      {"bad", "99", "", {240, 320, 240, 294, 0xFFFFFF, 16, 0x1F}},
  };
  // Each case works on the properties left by the one before. Once the runner property is set,
  // even to an empty text, the canvas loses 26 rows at widths 240 and 320 (320 - 26 = 294) and 52
  // at width 480 (640 - 52 = 588). The lowest flag bit is clear at depths 2 and 4 and set at 8 and
  // 16. An unreadable size and the depth 99 give 240x320 and 16.
  for (const Case& c : cases) {
    if (c.size) KRX_os_setProperty("com.torv.display.size", c.size);
    if (c.depth) KRX_os_setProperty("com.torv.display.depth", c.depth);
    if (c.runner) KRX_os_setProperty("TCKRunnerMIDP.URL", c.runner);
    Info i = info();
    const Info& e = c.expected;
    EXPECT_EQ(i.width, e.width) << c.size;
    EXPECT_EQ(i.height, e.height) << c.size;
    EXPECT_EQ(i.canvasWidth, e.canvasWidth) << c.size;
    EXPECT_EQ(i.canvasHeight, e.canvasHeight) << c.size;
    EXPECT_EQ(i.color, e.color);
    EXPECT_EQ(i.depth, e.depth) << c.depth;
    EXPECT_EQ(i.flags, e.flags) << c.depth;
  }
  // Puts size and depth back, since the rotation test counts on 240x320. The runner property stays
  // set, so canvas heights are still short by the bar.
  KRX_os_setProperty("com.torv.display.size", "240x320");
  KRX_os_setProperty("com.torv.display.depth", "16");
  // Null outputs are skipped.
  KRX_os_getDisplayInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(Display, RotationTurnsTheSides) {
  EXPECT_EQ(KRX_os_setScreenRotation(1), 1);
  EXPECT_EQ(info().width, 320);
  EXPECT_EQ(info().height, 240);
  EXPECT_EQ(KRX_os_setScreenRotation(4), -1);  // refused: still a quarter turn
  EXPECT_EQ(info().width, 320);
  EXPECT_EQ(KRX_os_setScreenRotation(2), 2);
  EXPECT_EQ(info().width, 240);
  EXPECT_EQ(KRX_os_setScreenRotation(3), 3);
  EXPECT_EQ(info().canvasWidth, 320);
  EXPECT_EQ(KRX_os_setScreenRotation(-1), -1);
  // The rotation is kept between calls, so the test ends upright.
  EXPECT_EQ(KRX_os_setScreenRotation(0), 0);
  EXPECT_EQ(info().width, 240);
}

}  // namespace
