// A scene of every primitive, every transform and text with the real fonts,
// drawn into a 240 x 320 buffer and compared pixel by pixel with the
// committed golden image. The scene is also written as PNG into the build
// folder (TORV_SCENE_OUT) for a person to compare by eye. The golden image
// is written anew only on request (TORV_SCENE_REGENERATE set, which the
// target graphics_scene_golden does).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/blitter.h"
#include "graphics/builtin_fonts.h"
#include "graphics/glyph_cache.h"
#include "graphics/png_writer.h"
#include "graphics/rasteriser.h"
#include "graphics/tests/pixel_map.h"

namespace torv::graphics {
namespace {

using testing::OwnedBuffer;
using testing::stateFor;

constexpr std::int32_t kWidth = 240;
constexpr std::int32_t kHeight = 320;

DrawingState colored(std::uint32_t argb, bool dotted = false) {
  DrawingState s = stateFor(kWidth, kHeight, argb);
  if (dotted) s.stroke = StrokeStyle::Dotted;
  return s;
}

// An asymmetric 6 x 4 source: a red corner, a green column, a blue row, and
// a keyed pixel (magenta) that a keyed blit leaves out.
OwnedBuffer sourceImage() {
  OwnedBuffer src = testing::filledBuffer(6, 4, colorToPixel(0xFFFFFF));
  for (std::int32_t y = 0; y < 4; ++y) src.setPixel(0, y, colorToPixel(0x00C000));
  for (std::int32_t x = 0; x < 6; ++x) src.setPixel(x, 3, colorToPixel(0x0000F0));
  src.setPixel(5, 0, colorToPixel(0xF00000));
  src.setPixel(4, 0, colorToPixel(0xF00000));
  src.setPixel(3, 1, colorToPixel(0xF800F8));
  return src;
}

void drawScene(ImageBuffer& b, GlyphCache& cache) {
  // Primitives: solid and dotted lines in many directions, rectangles, round
  // rectangles, arcs, triangles and a polygon, some half outside the clip.
  for (std::int32_t i = 0; i < 8; ++i) {
    drawLine(b, colored(0xFF000000, i % 2 == 1), 40, 40, 40 + (i - 4) * 9, i < 4 ? 4 : 76);
  }
  drawLine(b, colored(0xFFC00000), -100, 0, 300, 80);
  drawRect(b, colored(0xFF0000C0), 84, 4, 30, 20);
  drawRect(b, colored(0xFF0000C0, true), 120, 4, 30, 20);
  fillRect(b, colored(0xFF00A000), 156, 4, 30, 20);
  fillRect(b, colored(0x800000FF), 170, 14, 30, 20);  // blended over the green
  drawRoundRect(b, colored(0xFF804000), 84, 30, 40, 24, 12, 8);
  fillRoundRect(b, colored(0xFF408000), 130, 30, 40, 24, 16, 16);
  drawRoundRect(b, colored(0xFF000000, true), 176, 30, 40, 24, 10, 10);
  drawArc(b, colored(0xFF000000), 84, 60, 30, 30, 30, 120);
  fillArc(b, colored(0xFFC000C0), 120, 60, 30, 30, 45, 270);
  fillArc(b, colored(0xFF00C0C0), 156, 60, 40, 24, -30, -200);
  drawArc(b, colored(0xFF000000, true), 200, 60, 36, 36, 0, 360);
  fillTriangle(b, colored(0xFFE08000), 10, 90, 70, 100, 30, 140);
  fillTriangle(b, colored(0x80008000), 40, 95, 90, 130, 5, 150);
  const std::int32_t xs[] = {100, 140, 120, 160, 95};
  const std::int32_t ys[] = {100, 96, 120, 140, 145};
  fillPolygon(b, {0, 0, kWidth, kHeight}, xs, ys, 0, 0, 0xFF3060A0);
  fillRect(b, colored(0xFF000000), 230, 300, 40, 40);  // clipped by the buffer's edge
  // Every transform of the source at one anchor, then the nine anchors.
  OwnedBuffer src = sourceImage();
  const ClipRect all{0, 0, kWidth, kHeight};
  for (std::int32_t t = 0; t < 8; ++t) {
    blitRegion(b, all, src, {0, 0, 6, 4}, t, 10 + t * 14, 160, 0, BlitAlpha{});
  }
  const std::int32_t anchors[] = {20, 17, 24, 3, 6, 10, 36, 33, 40};
  for (std::int32_t i = 0; i < 9; ++i) {
    std::int32_t x = 16 + i * 24, y = 186;
    drawLine(b, colored(0xFFFF0000), x, y, x, y);
    blitRegion(b, all, src, {1, 0, 5, 4}, transform::kRot90, x, y, anchors[i], BlitAlpha{});
  }
  // A keyed blit and a clipped one.
  src.setFlags(image_flags::kTransparent | image_flags::kColorKey);
  src.setColorKey(colorToPixel(0xF800F8));
  blitRegion(b, all, src, {0, 0, 6, 4}, transform::kMirror, 10, 200, 0, BlitAlpha{});
  blitRegion(b, {0, 0, 12, kHeight}, src, {0, 0, 6, 4}, transform::kNone, 8, 210, 0, BlitAlpha{});
  // drawRGB with alpha: a ramp of translucent reds.
  std::vector<std::int32_t> rgb(64 * 8);
  for (std::int32_t y = 0; y < 8; ++y)
    for (std::int32_t x = 0; x < 64; ++x) rgb[y * 64 + x] = static_cast<std::int32_t>((x * 4u) << 24 | 0xE00000u);
  drawRgb(b, all, rgb, 0, 64, 30, 200, 64, 8, true);
  copyArea(b, all, 84, 4, 30, 20, 110, 210, 0);
  // Text: the three faces, styles, anchors, blended, clipped.
  const std::u16string line = u"Torv: Hamburgefonts ÄÖÜ ß € 0123";
  const auto n = static_cast<std::int64_t>(line.size());
  std::int32_t y = 236;
  const std::int32_t faces[] = {midpfont::kFaceSystem, midpfont::kFaceMonospace, midpfont::kFaceProportional};
  for (std::int32_t f = 0; f < 3; ++f) {
    cache.drawText(&b, all, 0, 255, faces[f], f, midpfont::kSizeSmall, 2, y, 20, line.data(), n);
    y += 12;
  }
  cache.drawText(&b, all, colorToPixel(0x0000C0), 255, 0, midpfont::kStyleUnderlined, midpfont::kSizeLarge, 238, y,
                 24, u"Right", 5);
  cache.drawText(&b, all, colorToPixel(0xC00000), 128, 0, midpfont::kStyleBold, midpfont::kSizeLarge, 2, y, 20,
                 u"Blend", 5);
  y += 20;
  cache.drawText(&b, {0, y, 100, y + 8}, 0, 255, 0, midpfont::kStyleItalic, midpfont::kSizeLarge, 80, y + 14, 65,
                 u"Clipped", 7);
}

// The golden image's pixels as RGB bytes; empty when it cannot be read.
std::vector<std::uint8_t> readRgb(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
  width = image.width;
  height = image.height;
  return rgb;
}

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

TEST(Scene, EqualsTheGoldenImage) {
  OwnedBuffer buffer = testing::filledBuffer(kWidth, kHeight, colorToPixel(0xF0F0E0));
  BuiltinFontEngine engine;
  GlyphCache cache(engine, FontSizes{});
  drawScene(buffer, cache);
  std::string golden = env("TORV_SCENE_GOLDEN");
  ASSERT_NE(golden, "") << "TORV_SCENE_GOLDEN names the golden image";
  if (!env("TORV_SCENE_REGENERATE").empty()) {
    ASSERT_EQ("", writePng(buffer, golden));
    GTEST_SKIP() << "golden image written";
  }
  if (std::string out = env("TORV_SCENE_OUT"); !out.empty()) {
    EXPECT_EQ("", writePng(buffer, out));
  }
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb = readRgb(golden, width, height);
  ASSERT_FALSE(rgb.empty()) << "cannot read " << golden;
  ASSERT_EQ(width, static_cast<std::uint32_t>(kWidth));
  ASSERT_EQ(height, static_cast<std::uint32_t>(kHeight));
  std::int32_t differing = 0, firstX = -1, firstY = -1;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      std::uint32_t shown = pixelToColor(buffer.pixel(x, y));
      const std::uint8_t* g = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
      std::uint32_t expected = std::uint32_t{g[0]} << 16 | std::uint32_t{g[1]} << 8 | g[2];
      if (shown != expected) {
        if (differing++ == 0) firstX = x, firstY = y;
      }
    }
  }
  EXPECT_EQ(differing, 0) << "pixels differ from the golden image, the first at (" << firstX << ", " << firstY
                          << "); see TORV_SCENE_OUT";
}

}  // namespace
}  // namespace torv::graphics
