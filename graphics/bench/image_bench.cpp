// The decoders' benchmark (bench/images.sh; not a test): PNG and JPEG
// decoding next to libpng's and libjpeg's own decoding of the same bytes to
// 8-bit rows, and GIF and WBMP rates in megapixels per second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "graphics/decode/image_decode.h"
#include "graphics/tests/decode_sink.h"
#include "graphics/tests/gif/gif_fixtures.h"
#include "graphics/tests/jpeg_fixtures.h"
#include "graphics/tests/png_fixtures.h"

namespace {

using namespace torv::graphics;
using Clock = std::chrono::steady_clock;

// Seconds per run of work, repeated for at least the given milliseconds.
double secondsPerRun(const std::function<void()>& work, int milliseconds) {
  // One untimed run first, so that cold caches and first allocations stay out of the average.
  work();
  int runs = 0;
  Clock::time_point start = Clock::now();
  double elapsed = 0;
  // The clock is read after each run, so even a limit of 0 times one run and the division never
  // meets runs == 0.
  do {
    work();
    ++runs;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed * 1000 < milliseconds);
  return elapsed / runs;
}

// The sink is new for each call, so its construction and destruction count in the timed figure.
// Any result but Done aborts, so a failed decode never shows up as a fast one.
void decodeOnce(const std::vector<std::uint8_t>& data) {
  TestSink sink;
  if (decodeImageByMagic(data, sink) != DecodeResult::Done) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  // The time applies to each measurement, not to the whole program; text that is no number gives
  // 0, hence a single timed run each.
  int milliseconds = argc > 1 ? std::atoi(argv[1]) : 1000;
  struct PngCase {
    const char* what;
    int colorType;
    bool interlaced;
  };
  // The last case differs from the second only in interlacing, so the two figures show its cost.
  const PngCase pngs[] = {{"truecolour", PNG_COLOR_TYPE_RGB, false},
                          {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, false},
                          {"palette", PNG_COLOR_TYPE_PALETTE, false},
                          {"interlaced RGBA", PNG_COLOR_TYPE_RGB_ALPHA, true}};
  for (const PngCase& c : pngs) {
    torv::pngtest::PngOptions o;
    o.width = 240;
    o.height = 320;
    o.colorType = c.colorType;
    o.interlaced = c.interlaced;
    std::vector<std::uint8_t> file = torv::pngtest::writePng(o);
    double ours = secondsPerRun([&] { decodeOnce(file); }, milliseconds);
    // Source and output vector are made inside the lambda, so no run inherits state from the one
    // before, just as decodeOnce makes its own sink.
    double reference = secondsPerRun([&] {
      torv::pngtest::detail::Source source{&file, 0};
      std::vector<std::uint8_t> rgba;
      int w, h;
      if (!torv::pngtest::runReader(source, rgba, w, h)) std::abort();
    }, milliseconds);
    // The ratio is our time over the reference's: 3 ms against 2 ms prints 1.50x, so above 1 means
    // slower than libpng.
    std::printf("PNG 240x320 %s: %.2f ms, libpng to 8-bit RGBA rows %.2f ms (%.2fx)\n", c.what, ours * 1000,
                reference * 1000, ours / reference);
  }
  const int sizes[][2] = {{240, 320}, {640, 480}};
  for (const auto& size : sizes) {
    torv::jpegtest::JpegOptions o;
    o.width = size[0];
    o.height = size[1];
    std::vector<std::uint8_t> file = torv::jpegtest::compress(o);
    double ours = secondsPerRun([&] { decodeOnce(file); }, milliseconds);
    double reference = secondsPerRun([&] {
      int w, h;
      torv::jpegtest::referenceRgb(file, w, h);
    }, milliseconds);
    std::printf("JPEG %dx%d baseline: %.2f ms, libjpeg to RGB rows %.2f ms (%.2fx)\n", size[0], size[1],
                ours * 1000, reference * 1000, ours / reference);
  }
  // 76800 is 240 * 320, one index per pixel; a change of size must also reach the rate computed
  // below.
  torv::giftest::GifImage image = torv::giftest::wholeImage(240, 320, 8, torv::giftest::randomIndices(76800, 16, 3));
  std::vector<std::uint8_t> gif = torv::giftest::writeGif(torv::giftest::oneImage(240, 320, torv::giftest::randomTable(256, 4), image));
  double gifTime = secondsPerRun([&] { decodeOnce(gif); }, milliseconds);
  // Pixels per run over seconds per run: 0.001 s gives 76.8 megapixels/s.
  std::printf("GIF 240x320, 16 colours: %.2f megapixels/s\n", 76800 / gifTime / 1e6);
  // After two zero bytes come width and height, seven bits per byte with the high bit marking
  // continuation: 0x81 0x70 is 128 + 112 = 240, 0x82 0x40 is 256 + 64 = 320.
  std::vector<std::uint8_t> wbmp = {0, 0, 0x81, 0x70, 0x82, 0x40};
  // One bit per pixel makes 240 / 8 = 30 bytes a row, for 320 rows.
  for (int i = 0; i < 30 * 320; ++i) wbmp.push_back(static_cast<std::uint8_t>(i * 37));
  double wbmpTime = secondsPerRun([&] { decodeOnce(wbmp); }, milliseconds);
  std::printf("WBMP 240x320: %.2f megapixels/s\n", 76800 / wbmpTime / 1e6);
  return 0;
}
