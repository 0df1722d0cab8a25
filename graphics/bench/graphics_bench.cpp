// Benchmark of the pixel core (not a test): prints rates, never fails.
//
//   graphics_bench [milliseconds per figure]      (default 500)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graphics/anchor.h"
#include "graphics/builtin_fonts.h"
#include "graphics/glyph_cache.h"
#include "graphics/image_surfaces.h"

namespace {

using torv::graphics::BuiltinFontEngine;
using torv::graphics::FontSizes;
using torv::graphics::GlyphCache;
using torv::graphics::ImageBuffer;
using Clock = std::chrono::steady_clock;

// Runs step until the time is up; the count of items it did per second.
template <typename Step>
double perSecond(std::int64_t millis, std::int64_t itemsPerStep, Step step) {
  auto start = Clock::now();
  std::int64_t items = 0;
  double elapsed = 0;
  do {
    step();
    items += itemsPerStep;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed * 1000 < static_cast<double>(millis));
  return static_cast<double>(items) / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t millis = argc > 1 ? std::atoll(argv[1]) : 500;
  ImageBuffer buffer;
  buffer.setSize(240, 320);
  torv::graphics::HeapSurfaces().create(buffer);
  BuiltinFontEngine engine;
  GlyphCache cache(engine, FontSizes{});
  const std::u16string line = u"The quick brown fox jumps over the lazy dog";
  const auto n = static_cast<std::int64_t>(line.size());
  const std::int32_t topLeft = torv::graphics::anchor::kTop | torv::graphics::anchor::kLeft;
  auto draw = [&](std::uint8_t alpha) {
    for (std::int32_t y = 0; y < 320; y += 16)
      cache.drawText(&buffer, {0, 0, 240, 320}, 0, alpha, 0, 0, 0, 0, y, topLeft, line.data(), n);
  };
  double cached = perSecond(millis, 20 * n, [&] { draw(255); });
  double blended = perSecond(millis, 20 * n, [&] { draw(128); });
  double missed = perSecond(millis, n, [&] {
    cache.reset();
    cache.drawText(&buffer, {0, 0, 240, 320}, 0, 255, 0, 0, 0, 0, 0, topLeft, line.data(), n);
  });
  std::printf("text, medium system font, 43-character lines into 240x320:\n");
  std::printf("  cached glyphs per second:          %12.0f\n", cached);
  std::printf("  cached glyphs per second, blended: %12.0f\n", blended);
  std::printf("  glyphs per second after a reset:   %12.0f\n", missed);
  torv::graphics::HeapSurfaces().destroy(buffer);
  return 0;
}
