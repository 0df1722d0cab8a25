// The composed screen written as PNG and read back with libpng: windows
// overlapping, moved, hidden and with children clipped to their parents,
// checked pixel by pixel against the rule; the widening of each channel.
#include "platform/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window.h"

namespace {

using namespace torv::platform;

// Windows are filled with 16-bit 565 colours, flattened into a Frame by composeScreen, written by
// writeScreenshot and decoded again by libpng into this struct. The composing test then compares
// every pixel with a rule written out by hand. Both sides are compared after widen565, which has
// its own test with fixed numbers. The windows are state shared by the whole process, so the
// composing test resets them before and after its work. The last test checks that a failed write
// gives an error text and leaves no file.
struct Png {
  std::uint32_t width = 0, height = 0;
  // For colour type and interlace 0 is a real libpng value, so they start at -1 and a field that
  // was not read cannot pass for a good one.
  int colorType = -1, bitDepth = 0, interlace = -1;
  png_color_8 significant{};
  // Tells whether the file had an sBIT chunk; without one, significant keeps its zeros.
  bool hasSignificant = false;
  std::vector<std::uint8_t> rgb;
};

// libpng's own reading of the file.
bool readPng(const std::string& path, Png& out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // No error handler was given, so libpng reports an error by jumping back to this point, where
  // setjmp then returns nonzero. A damaged file thus ends in false after the clean-up.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.colorType = png_get_color_type(png, info);
  out.bitDepth = png_get_bit_depth(png, info);
  out.interlace = png_get_interlace_type(png, info);
  png_color_8p sbit = nullptr;
  if (png_get_sBIT(png, info, &sbit) && sbit) {
    out.significant = *sbit;
    out.hasSignificant = true;
  }
  // Rows are packed without padding: pixel (x, y) starts at byte (y * width + x) * 3, which the
  // comparison in the composing test relies on.
  out.rgb.assign(static_cast<std::size_t>(out.width) * out.height * 3, 0);
  std::vector<png_bytep> rows(out.height);
  for (std::uint32_t y = 0; y < out.height; y++) rows[y] = &out.rgb[static_cast<std::size_t>(y) * out.width * 3];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

// The process id keeps test programs running at the same time apart. Within one process a name
// gives the same path on each call, as long as TMPDIR stays the same.
std::string temporaryPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/torv-screenshot-" + std::to_string(getpid()) + "-" + name + ".png";
}

void fill(Window w, std::uint16_t colour) {
  drawInto(w, [colour](SurfaceView s) {
    for (std::int32_t y = 0; y < s.height; y++) {
      // Rows are found by the stride and not by the width, so padding at the end of a row does no
      // harm.
      auto* row = reinterpret_cast<std::uint16_t*>(s.pixels + static_cast<std::size_t>(y) * s.stride);
      for (std::int32_t x = 0; x < s.width; x++) row[x] = colour;
    }
  });
}

std::intptr_t quiet(Window w, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam) {
  return defaultProcedure(w, code, wParam, lParam);
}

// A five-bit channel v becomes v << 3 | v >> 2 and the six-bit green becomes v << 2 | v >> 4. For
// 0x8410 the channels are 16, 32 and 16, which gives 132, 130 and 132.
TEST(Screenshot, ChannelsWidenByRepeatingTheirTopBits) {
  struct Case {
    std::uint16_t pixel;
    std::uint8_t r, g, b;
  } cases[] = {{0xF800, 255, 0, 0},     {0x07E0, 0, 255, 0}, {0x001F, 0, 0, 255}, {0x8410, 132, 130, 132},
               {0xFFFF, 255, 255, 255}, {0x0000, 0, 0, 0},   {0x0821, 8, 4, 8}};
  for (const Case& c : cases) {
    std::uint8_t rgb[3];
    widen565(c.pixel, rgb);
    EXPECT_EQ(rgb[0], c.r) << std::hex << c.pixel;
    EXPECT_EQ(rgb[1], c.g) << std::hex << c.pixel;
    EXPECT_EQ(rgb[2], c.b) << std::hex << c.pixel;
  }
  // Every 565 value comes back from the top bits.
  for (std::uint32_t p = 0; p < 0x10000; p++) {
    std::uint8_t rgb[3];
    widen565(static_cast<std::uint16_t>(p), rgb);
    // An assertion that ends the test, so a broken widening reports one value and not up to 65536.
    ASSERT_EQ((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3, p);
  }
}

TEST(Screenshot, WindowsComposeInZOrderWithChildrenClipped) {
  resetWindows();
  ASSERT_TRUE(registerWindowClass("Plain", quiet));
  Window back = createWindow("Plain", "back", {0, 0, 40, 30}, 0, true);
  Window over = createWindow("Plain", "over", {30, 20, 20, 20}, 0, true);       // overlaps back, leaves the screen
  // The position is relative to the parent, so on the screen the child starts at (45, 35). Of its
  // 100 pixels only three remain on the 48 by 36 screen: x from 45 to 47 at y 35.
  Window child = createWindow("Plain", "child", {15, 15, 10, 10}, over, true);  // beyond its parent's corner
  // As large as the screen and filled with white, so it would show up in the comparison if it were
  // drawn.
  Window hidden = createWindow("Plain", "hidden", {0, 0, 48, 36}, 0, false);
  Window moved = createWindow("Plain", "moved", {0, 0, 5, 5}, 0, true);
  fill(back, 0xF800);
  fill(over, 0x07E0);
  fill(child, 0x8410);
  fill(hidden, 0xFFFF);
  ASSERT_TRUE(moveWindow(moved, {2, 25, 6, 4}));  // cleared to its new size: black
  fill(moved, 0x001F);
  raiseWindow(back);  // back over over, but under moved
  raiseWindow(moved);

  Frame frame;
  frame.width = 48;
  frame.height = 36;
  composeScreen(frame);
  std::string path = temporaryPath("compose");
  std::string error;
  ASSERT_TRUE(writeScreenshot(path, frame, error)) << error;
  Png png;
  ASSERT_TRUE(readPng(path, png));
  // umask can only be read by setting it, so the old mask is put back at once.
  mode_t mask = umask(022);
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "the mode of a new file, not the temporary one's";
  std::remove(path.c_str());
  EXPECT_EQ(png.width, 48u);
  EXPECT_EQ(png.height, 36u);
  EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
  ASSERT_TRUE(png.hasSignificant);
  EXPECT_EQ(png.significant.red, 5);
  EXPECT_EQ(png.significant.green, 6);
  EXPECT_EQ(png.significant.blue, 5);

  // The checks run from the top window down and the first match wins. Pixel (35, 25) lies in both
  // back and over, and back must win because it was raised.
  auto expected = [](int x, int y) -> std::uint16_t {
    if (x >= 2 && x < 8 && y >= 25 && y < 29) return 0x001F;    // moved, on top
    if (x < 40 && y < 30) return 0xF800;                        // back, raised over over
    if (x >= 45 && x < 50 && y >= 35 && y < 40) return 0x8410;  // the child inside over only
    if (x >= 30 && y >= 20) return 0x07E0;                      // over, to the screen's edge
    return 0;                                                   // hidden shows nothing
  };
  int wrong = 0;
  for (int y = 0; y < 36; y++) {
    for (int x = 0; x < 48; x++) {
      std::uint8_t want[3];
      widen565(expected(x, y), want);
      const std::uint8_t* got = &png.rgb[(static_cast<std::size_t>(y) * 48 + x) * 3];
      if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
        // Only the first five wrong pixels are printed, but all are counted.
        if (wrong++ < 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  resetWindows();
}

TEST(Screenshot, AFileThatCannotBeWrittenLeavesNothing) {
  Frame frame;
  frame.width = 2;
  frame.height = 2;
  frame.pixels.assign(4, 0x1234);
  std::string error;
  EXPECT_FALSE(writeScreenshot("/nonexistent-folder/x.png", frame, error));
  EXPECT_FALSE(error.empty());
  Frame empty;
  // A frame that was given no size is refused as well, and no file may appear at its path.
  EXPECT_FALSE(writeScreenshot(temporaryPath("empty"), empty, error));
  struct stat info {};
  EXPECT_NE(stat(temporaryPath("empty").c_str(), &info), 0);
}

}  // namespace
