// How deep each decoder (libjpeg included) goes into the native stack: the
// decode runs on a thread whose stack was painted with a pattern, and the
// deepest byte changed is its use, less what the thread and its sink take
// without decoding. A Java thread leaves natives 12,500 bytes; a decoder
// takes at most half of that.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <vector>

#include "graphics/decode/image_decode.h"
#include "graphics/tests/decode_sink.h"
#include "graphics/tests/gif/gif_fixtures.h"
#include "graphics/tests/jpeg_fixtures.h"
#include "graphics/tests/png_fixtures.h"

namespace torv::graphics {
namespace {

constexpr std::size_t kStackSize = 256 * 1024;
constexpr std::size_t kNativeHeadroom = 12500;
constexpr unsigned char kPaint = 0xA5;

struct Run {
  const std::vector<std::uint8_t>* data;
  DecodeResult result;
};

void* decodeOnThread(void* argument) {
  auto* run = static_cast<Run*>(argument);
  TestSink sink;
  run->result = decodeImageByMagic(*run->data, sink);
  return nullptr;
}

// Bytes of the thread's stack the decode touched (its entry frame included).
std::size_t stackUse(const std::vector<std::uint8_t>& data, DecodeResult& result) {
  std::vector<unsigned char> stack(kStackSize + 64);
  auto base = reinterpret_cast<std::uintptr_t>(stack.data());
  auto* aligned = reinterpret_cast<unsigned char*>((base + 63) & ~std::uintptr_t{63});
  std::memset(aligned, kPaint, kStackSize);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, aligned, kStackSize);
  Run run{&data, DecodeResult::BadData};
  pthread_t thread;
  EXPECT_EQ(0, pthread_create(&thread, &attributes, decodeOnThread, &run));
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  result = run.result;
  // The stack grows down: the first changed byte from the bottom is the deepest.
  std::size_t untouched = 0;
  while (untouched < kStackSize && aligned[untouched] == kPaint) ++untouched;
  return kStackSize - untouched;
}

TEST(DecodeStack, EveryDecoderStaysWellInsideTheNativeHeadroom) {
  std::size_t idle;
  {
    DecodeResult ignored;
    idle = stackUse({}, ignored);  // the thread's own start and the refusal of empty data
  }
  jpegtest::JpegOptions progressive;
  progressive.width = 64;
  progressive.height = 48;
  progressive.progressive = true;
  jpegtest::JpegOptions baseline = progressive;
  baseline.progressive = false;
  baseline.restartRows = 1;
  pngtest::PngOptions png;
  png.width = 64;
  png.height = 48;
  png.interlaced = true;
  pngtest::PngOptions keyed = png;
  keyed.colorType = PNG_COLOR_TYPE_PALETTE;
  keyed.interlaced = false;
  keyed.trnsAlpha = {0, 255, 0};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> data;
  };
  const Case cases[] = {
      {"GIF", giftest::writeGif(giftest::deferredClear())},
      {"interlaced RGBA PNG", pngtest::writePng(png)},
      {"palette PNG with a colour key", pngtest::writePng(keyed)},
      {"WBMP", {0, 0, 9, 2, 0xAA, 0x80, 0x55, 0x00}},
      {"baseline JPEG", jpegtest::compress(baseline)},
      {"progressive JPEG", jpegtest::compress(progressive)},
  };
  for (const Case& c : cases) {
    DecodeResult result;
    std::size_t used = stackUse(c.data, result);
    EXPECT_EQ(DecodeResult::Done, result) << c.what;
    std::printf("%s: %zu bytes of stack beyond the %zu of the thread and its sink\n", c.what, used - idle, idle);
    EXPECT_LT(used - idle, kNativeHeadroom / 2) << c.what;
  }
}

}  // namespace
}  // namespace torv::graphics
