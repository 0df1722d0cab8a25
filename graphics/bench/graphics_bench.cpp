// Benchmark of the pixel core (not a test): prints rates against the C
// library's memset and memcpy over the same bytes, and the goals they are
// held to; never fails.
//
//   graphics_bench [milliseconds of CPU time per figure]      (default 500)
#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/anchor.h"
#include "graphics/blitter.h"
#include "graphics/builtin_fonts.h"
#include "graphics/glyph_cache.h"
#include "graphics/image_surfaces.h"
#include "graphics/pixel565.h"
#include "graphics/rasteriser.h"

namespace {

namespace g = torv::graphics;
using g::ImageBuffer;

// The process's CPU time in seconds: on a shared machine the wall clock
// also counts the time other work holds the CPU.
double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr std::int32_t kWidth = 240;
constexpr std::int32_t kHeight = 320;
constexpr double kScreenPixels = double{kWidth} * kHeight;

// Runs step until the CPU time is up; the count of items it did per second.
template <typename Step>
double perSecond(std::int64_t millis, double itemsPerStep, Step step) {
  double start = cpuSeconds();
  double items = 0;
  double elapsed = 0;
  do {
    step();
    items += itemsPerStep;
    elapsed = cpuSeconds() - start;
  } while (elapsed * 1000 < static_cast<double>(millis));
  return items / elapsed;
}

// Keeps the compiler from dropping stores nobody reads.
void touch(void* p) { asm volatile("" : : "r"(p) : "memory"); }

struct OwnedBuffer : ImageBuffer {
  OwnedBuffer(std::int32_t w, std::int32_t h) {
    setSize(w, h);
    g::HeapSurfaces().create(*this);
  }
  ~OwnedBuffer() { g::HeapSurfaces().destroy(*this); }
  OwnedBuffer(const OwnedBuffer&) = delete;
  OwnedBuffer& operator=(const OwnedBuffer&) = delete;
};

// The reference's rate and the subject's, the best of five alternating
// rounds each, so that a machine whose load changes weighs on both alike.
template <typename Reference, typename Subject>
void compare(const char* what, std::int64_t millis, double pixels, Reference reference, double referencePixels,
             Subject subject, double goal) {
  double best = 0, bestReference = 0;
  for (int round = 0; round < 5; ++round) {
    bestReference = std::max(bestReference, perSecond(millis / 5, referencePixels, reference));
    best = std::max(best, perSecond(millis / 5, pixels, subject));
  }
  double ratio = best / bestReference;
  std::printf("  %-30s %8.1f Mpixel/s  %5.2fx  (goal %.3fx: %s)\n", what, best / 1e6, ratio, goal,
              ratio >= goal ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t millis = argc > 1 ? std::atoll(argv[1]) : 500;
  OwnedBuffer screen(kWidth, kHeight);
  const std::size_t bytes = std::size_t(screen.stride()) * kHeight;
  std::vector<std::uint8_t> copy(bytes);
  const g::ClipRect all{0, 0, kWidth, kHeight};

  // The references: the C library over the screen's bytes.
  auto memsetStep = [&] {
    std::memset(screen.row(0), 0x5A, bytes);
    touch(screen.row(0));
  };
  auto memcpyStep = [&] {
    std::memcpy(copy.data(), screen.row(0), bytes);
    touch(copy.data());
  };
  std::printf("240x320 RGB565; each rate against the C library's over the same bytes:\n");
    g::DrawingState opaque;
  opaque.clip = all;
  opaque.color = 0xFF3060A0;
  opaque.pixel = g::colorToPixel(opaque.color);
  compare("opaque fillRect, memset", millis, kScreenPixels, memsetStep, kScreenPixels, [&] {
           g::fillRect(screen, opaque, 0, 0, kWidth, kHeight);
           touch(screen.row(0));
         }, 1.0);
  g::DrawingState blended = opaque;
  blended.color = 0x803060A0;
  compare("blended fillRect, memcpy", millis, kScreenPixels, memcpyStep, kScreenPixels, [&] {
           g::fillRect(screen, blended, 0, 0, kWidth, kHeight);
           touch(screen.row(0));
         }, 0.125);

  // Sources: an opaque 240x320 image, a keyed one, one with a 0/255 alpha
  // plane and one with partial alpha; a square one for the turns.
  OwnedBuffer source(kWidth, kHeight);
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x) source.setPixel(x, y, static_cast<std::uint16_t>(x * 7 + y * 13));
  std::vector<std::uint8_t> mask(std::size_t(kWidth) * kHeight), partial(mask.size());
  for (std::size_t i = 0; i < mask.size(); ++i) {
    mask[i] = (i / 5) % 2 == 0 ? 255 : 0;
    partial[i] = static_cast<std::uint8_t>(i * 37);
  }
  compare("opaque drawImage, memcpy", millis, kScreenPixels, memcpyStep, kScreenPixels, [&] {
           g::drawImage(screen, all, source, {}, 0, 0, 0);
           touch(screen.row(0));
         }, 0.8);
  auto region = [&](std::int32_t transformCode, const g::BlitAlpha& alpha) {
    g::blitRegion(screen, all, source, {0, 0, kWidth, kHeight}, transformCode, 0, 0, 0, alpha);
    touch(screen.row(0));
  };
  source.setFlags(g::image_flags::kTransparent | g::image_flags::kColorKey);
  source.setColorKey(source.pixel(3, 0));
  compare("keyed", millis, kScreenPixels, memcpyStep, kScreenPixels, [&] { region(0, g::BlitAlpha{}); }, 0.125);
  source.setFlags(g::image_flags::kTransparent);
  g::BlitAlpha masked;
  masked.sourcePlane = mask;
  compare("alpha plane, 0 and 255", millis, kScreenPixels, memcpyStep, kScreenPixels, [&] { region(0, masked); },
          0.125);
  source.setFlags(g::image_flags::kTransparent | g::image_flags::kPartialAlpha);
  g::BlitAlpha blending;
  blending.sourcePlane = partial;
  compare("alpha plane, partial", millis, kScreenPixels, memcpyStep, kScreenPixels, [&] { region(0, blending); },
          0.125);
  source.setFlags(0);
  compare("mirrored", millis, kScreenPixels, memcpyStep, kScreenPixels,
          [&] { region(g::transform::kMirror, g::BlitAlpha{}); }, 0.125);
  auto turned = [&](std::int32_t transformCode) {
    // 240 x 240 of the source, so that the turned region fits the screen.
    g::blitRegion(screen, all, source, {0, 0, kWidth, kWidth}, transformCode, 0, 0, 0, g::BlitAlpha{});
    touch(screen.row(0));
  };
  double square = double{kWidth} * kWidth;
  compare("rotated 90", millis, square, memcpyStep, kScreenPixels, [&] { turned(g::transform::kRot90); }, 0.125);
  compare("rotated 270, mirrored", millis, square, memcpyStep, kScreenPixels,
          [&] { turned(g::transform::kMirrorRot270); }, 0.125);
  std::vector<std::int32_t> rgb(std::size_t(kWidth) * kHeight);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::int32_t>(0xFF000000u | (i * 2654435761u >> 8));
  compare("drawRGB opaque", millis, kScreenPixels, memcpyStep, kScreenPixels, [&] {
           g::drawRgb(screen, all, rgb, 0, kWidth, 0, 0, kWidth, kHeight, false);
           touch(screen.row(0));
         }, 0.125);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::int32_t>(i * 2654435761u);
  compare("drawRGB with alpha", millis, kScreenPixels, memcpyStep, kScreenPixels, [&] {
           g::drawRgb(screen, all, rgb, 0, kWidth, 0, 0, kWidth, kHeight, true);
           touch(screen.row(0));
         }, 0.125);

  g::BuiltinFontEngine engine;
  g::GlyphCache cache(engine, g::FontSizes{});
  const std::u16string line = u"The quick brown fox jumps over the lazy dog";
  const auto n = static_cast<std::int64_t>(line.size());
  const std::int32_t topLeft = g::anchor::kTop | g::anchor::kLeft;
  auto draw = [&](std::uint8_t alpha) {
    for (std::int32_t y = 0; y < kHeight; y += 16)
      cache.drawText(&screen, all, 0, alpha, 0, 0, 0, 0, y, topLeft, line.data(), n);
  };
  double cached = perSecond(millis, 20.0 * double(n), [&] { draw(255); });
  double blendedText = perSecond(millis, 20.0 * double(n), [&] { draw(128); });
  double missed = perSecond(millis, double(n), [&] {
    cache.reset();
    cache.drawText(&screen, all, 0, 255, 0, 0, 0, 0, 0, topLeft, line.data(), n);
  });
  std::printf("text, medium system font, 43-character lines:\n");
  std::printf("  cached glyphs per second:          %12.0f\n", cached);
  std::printf("  cached glyphs per second, blended: %12.0f\n", blendedText);
  std::printf("  glyphs per second after a reset:   %12.0f\n", missed);
  return 0;
}
