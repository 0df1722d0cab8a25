// Damaged data never crashes a decoder: every truncation of every fixture,
// and fixtures with bytes changed (a PNG's CRCs made right again, so that
// the change reaches past the chunk check), decode or are refused (or ask for more
// memory than there is); failing decodes
// give back all the C heap they took (measured with malloc's per-thread
// cache switched off, whose blocks count as in use: see CMakeLists.txt).
#include <gtest/gtest.h>
#include <malloc.h>

#include "graphics/decode/image_decode.h"
#include "graphics/tests/decode_sink.h"
#include "graphics/tests/gif/gif_fixtures.h"
#include "graphics/tests/jpeg_fixtures.h"
#include "graphics/tests/png_fixtures.h"

namespace torv::graphics {
namespace {

std::vector<std::vector<std::uint8_t>> fixtures() {
  std::vector<std::vector<std::uint8_t>> all;
  for (const auto& gif : giftest::gifFixtures()) {
    std::vector<std::uint8_t> bytes = giftest::writeGif(gif.file);
    if (bytes.size() < 2000) all.push_back(bytes);
  }
  all.push_back({0, 0, 9, 2, 0xAA, 0x80, 0x55, 0x00});
  jpegtest::JpegOptions o;
  o.width = 9;
  o.height = 7;
  all.push_back(jpegtest::compress(o));
  o.progressive = true;
  all.push_back(jpegtest::compress(o));
  pngtest::PngOptions p;
  p.width = 7;
  p.height = 5;
  all.push_back(pngtest::writePng(p));  // 8-bit RGBA
  p.colorType = PNG_COLOR_TYPE_PALETTE;
  p.depth = 4;
  p.interlaced = true;
  p.trnsAlpha = {255, 0, 255};
  all.push_back(pngtest::writePng(p));
  p.trnsAlpha = {30, 0};
  p.depth = 2;
  all.push_back(pngtest::writePng(p));
  p.colorType = PNG_COLOR_TYPE_GRAY;
  p.depth = 16;
  p.trnsAlpha.clear();
  p.trnsKey = true;
  p.key[0] = 0x1234;
  all.push_back(pngtest::writePng(p));
  p.colorType = PNG_COLOR_TYPE_RGB;
  p.interlaced = false;
  all.push_back(pngtest::writePng(p));
  return all;
}

bool decodedOrRefused(const std::vector<std::uint8_t>& bytes) {
  TestSink sink;
  DecodeResult result = decodeImageByMagic(bytes, sink);
  if (result == DecodeResult::Done) return sink.allocations == 1;
  // A changed size may ask for more than a buffer can hold.
  return result == DecodeResult::BadData || (result == DecodeResult::OutOfMemory && sink.bytesInUse() == 0);
}

TEST(DecodeRobustness, EveryTruncationDecodesOrIsRefused) {
  for (const auto& bytes : fixtures()) {
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
      ASSERT_TRUE(decodedOrRefused(cut)) << length << " of " << bytes.size();
    }
  }
}

TEST(DecodeRobustness, ChangedBytesDecodeOrAreRefused) {
  static constexpr std::uint8_t kValues[] = {0x00, 0xFF, 0x80, 0x7F, 0x01};
  for (const auto& bytes : fixtures()) {
    // Every byte of the headers, then every seventh.
    for (std::size_t at = 0; at < bytes.size(); at += at < 64 ? 1 : 7) {
      for (std::uint8_t value : kValues) {
        std::vector<std::uint8_t> changed = bytes;
        changed[at] = value;
        if (changed[0] == 0x89) pngtest::repairCrcs(changed);
        ASSERT_TRUE(decodedOrRefused(changed)) << at << " := " << int(value);
      }
    }
  }
}

TEST(DecodeRobustness, FailingDecodesLeaveTheHeapAsItWas) {
  std::vector<std::vector<std::uint8_t>> failing;
  for (const auto& bytes : fixtures()) failing.push_back({bytes.begin(), bytes.begin() + bytes.size() * 3 / 4});
  jpegtest::JpegOptions cmyk;
  cmyk.components = 4;
  failing.push_back(jpegtest::compress(cmyk));
  std::vector<std::vector<std::uint8_t>> whole = fixtures();
  int failures = 0;
  auto round = [&] {
    for (const auto& bytes : failing) {
      TestSink sink;
      failures += decodeImageByMagic(bytes, sink) != DecodeResult::Done;
    }
    for (const auto& bytes : whole) {
      TestSink tight("8");
      failures += decodeImageByMagic(bytes, tight) != DecodeResult::Done;
    }
  };
  round();  // the C library's own first-use allocations
  std::size_t before = mallinfo2().uordblks;
  failures = 0;
  while (failures < 1000) round();
  EXPECT_EQ(before, mallinfo2().uordblks);
}

}  // namespace
}  // namespace torv::graphics
