// The WBMP decoder and the JPEG glue: pixels, the JPEG fields, refusals.
#include <gtest/gtest.h>

#include "graphics/decode/image_decode.h"
#include "graphics/tests/decode_sink.h"
#include "graphics/tests/jpeg_fixtures.h"

namespace torv::graphics {
namespace {

// White is F8FCF8 because the sink reports colours that have been through a 565 pixel, which drops
// the low bits of each channel.
constexpr std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFF8FCF8u;

// The header is type 0, fixed header 0, width 9 and height 2. A set bit is white, and the seven
// spare bits of each second byte are padding that must not run into the next row.
TEST(WbmpDecoder, NinePixelRowsTakeTwoBytesEach) {
  // Row 0: 1010 1010 1..., row 1: 0101 0101 0...
  std::vector<std::uint8_t> bytes = {0, 0, 9, 2, 0xAA, 0x80, 0x55, 0x00};
  TestSink sink;
  ASSERT_EQ(DecodeResult::Done, decodeImageByMagic(bytes, sink));
  ASSERT_EQ(9, sink.buffer().width());
  ASSERT_EQ(2, sink.buffer().height());
  for (int x = 0; x < 9; ++x) {
    EXPECT_EQ(x % 2 == 0 ? kWhite : kBlack, sink.argb(x, 0)) << x;
    EXPECT_EQ(x % 2 == 0 ? kBlack : kWhite, sink.argb(x, 1)) << x;
  }
  EXPECT_FALSE(sink.buffer().hasFlag(image_flags::kTransparent));
}

TEST(WbmpDecoder, MultiByteWidth) {
  // The high bit of a size byte says that another follows, and each byte adds seven bits: 0x81,
  // 0x00 is 1 * 128 + 0 = 128, so the row takes 16 bytes.
  std::vector<std::uint8_t> bytes = {0, 0, 0x81, 0x00, 1};
  bytes.resize(bytes.size() + 16, 0xFF);
  TestSink sink;
  ASSERT_EQ(DecodeResult::Done, decodeWbmp(bytes, sink));
  EXPECT_EQ(128, sink.buffer().width());
  EXPECT_EQ(kWhite, sink.argb(127, 0));
}

TEST(WbmpDecoder, RefusalsTakeNothingFromTheBudget) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    DecodeResult result;
  };
  // The sizes sit at the edges of the arithmetic. 0x88 and four more bytes give 8 * 2^28 = 2^31,
  // one past the largest signed value. In the next case a width of 2^31 - 1 takes 2^28 bytes a
  // row, and 131071 rows of that make 2^45 - 2^28, which would be negative in signed 32 bits and
  // so seem to fit in any data. 0x81, 0x80, 0x00 is 16384 pixels, refused for its width although
  // the height is 0 and no data is needed.
  const Case cases[] = {
      {"type 1", {1, 0, 1, 1, 0}, DecodeResult::BadData},
      {"type 0 in two bytes", {0x80, 0, 0, 1, 1, 0}, DecodeResult::Done},
      {"type 128", {0x81, 0, 0, 1, 1, 0}, DecodeResult::BadData},
      {"fixed header 1", {0, 1, 1, 1, 0}, DecodeResult::BadData},
      {"no fixed header", {0}, DecodeResult::BadData},
      {"width cut inside", {0, 0, 0x81}, DecodeResult::BadData},
      {"no height", {0, 0, 1}, DecodeResult::BadData},
      {"width past 31 bits", {0, 0, 0x88, 0x80, 0x80, 0x80, 0x00, 1, 0}, DecodeResult::BadData},
      {"rows x bytes past 32 bits, 10 bytes", {0, 0, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x87, 0xFF, 0x7F}, DecodeResult::BadData},
      {"one byte short", {0, 0, 9, 2, 0xAA, 0x80, 0x55}, DecodeResult::BadData},
      {"too wide for a buffer", {0, 0, 0x81, 0x80, 0x00, 0}, DecodeResult::OutOfMemory},
      {"empty", {0, 0, 0, 0}, DecodeResult::Done},
  };
  for (const Case& c : cases) {
    TestSink sink;
    EXPECT_EQ(c.result, decodeWbmp(c.bytes, sink)) << c.what;
    if (c.result != DecodeResult::Done) {
      EXPECT_EQ(0u, sink.bytesInUse()) << c.what;
    }
    // Bad data must be found before a buffer is requested; OutOfMemory may come from the request
    // itself, so there it is enough that nothing stays in use.
    if (c.result == DecodeResult::BadData) {
      EXPECT_EQ(0, sink.allocations) << c.what;
    }
  }
  TestSink small("64");
  // The data is complete, 8 bytes for 64 pixels, so the refusal comes from the sink's budget and
  // not from the input.
  std::vector<std::uint8_t> big = {0, 0, 64, 1};
  big.resize(big.size() + 8, 0);
  EXPECT_EQ(DecodeResult::OutOfMemory, decodeWbmp(big, small));
  EXPECT_EQ(0u, small.bytesInUse());
}

// The ASSERTs end just this helper, not the calling test, but they do keep the loops from indexing
// the reference with sizes that differ from the buffer's.
void expectLikeLibjpeg(const std::vector<std::uint8_t>& file, const TestSink& sink) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb = jpegtest::referenceRgb(file, width, height);
  ASSERT_EQ(width, sink.buffer().width());
  ASSERT_EQ(height, sink.buffer().height());
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
      std::uint32_t want = shown((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2] | 0xFF000000u);
      // The counter moves on mismatches alone; the first five are reported with their position and
      // the rest just add to the total.
      if (sink.argb(x, y) != want && wrong++ < 5) ADD_FAILURE() << x << ", " << y;
    }
  }
  EXPECT_EQ(0, wrong);
}

TEST(JpegDecoder, EqualsLibjpegsOwnDecoding) {
  struct Case {
    const char* what;
    jpegtest::JpegOptions options;
  };
  auto with = [](int w, int h, bool sub, bool prog, int restart) {
    jpegtest::JpegOptions o;
    o.width = w;
    o.height = h;
    o.subsampled = sub;
    o.progressive = prog;
    o.restartRows = restart;
    return o;
  };
  // Widths and heights such as 33 x 17, 17 x 9 and 1 x 1 are not multiples of the 16-pixel blocks
  // of 4:2:0, so the padded right and bottom blocks have to be cut correctly.
  const Case cases[] = {
      {"baseline 4:2:0", with(48, 32, true, false, 0)},   {"baseline 4:4:4", with(40, 24, false, false, 0)},
      {"progressive", with(33, 17, true, true, 0)},       {"restarts", with(64, 48, true, false, 1)},
      {"odd size", with(17, 9, true, false, 0)},          {"one pixel", with(1, 1, true, false, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> file = jpegtest::compress(c.options);
    TestSink sink;
    ASSERT_EQ(DecodeResult::Done, decodeImageByMagic(file, sink));
    expectLikeLibjpeg(file, sink);
    // The sink gets the colour space stored in the file, YCbCr, although the pixels it receives
    // are already RGB.
    EXPECT_EQ(JCS_YCbCr, sink.colorSpace);
    EXPECT_EQ(3, sink.numComponents);
  }
}

TEST(JpegDecoder, GreyscaleKeepsItsColourSpaceAndDecodesGrey) {
  jpegtest::JpegOptions o;
  o.components = 1;
  o.width = 21;
  o.height = 11;
  std::vector<std::uint8_t> file = jpegtest::compress(o);
  TestSink sink;
  ASSERT_EQ(DecodeResult::Done, decodeJpeg(file, sink));
  EXPECT_EQ(JCS_GRAYSCALE, sink.colorSpace);
  EXPECT_EQ(1, sink.numComponents);
  expectLikeLibjpeg(file, sink);
  std::uint32_t p = pixelToColor(sink.buffer().pixel(5, 5));
  // Red and blue both have five bits in a 565 pixel and can be compared directly; green has six
  // and may differ in its lowest bit even for a grey.
  EXPECT_EQ(p >> 16 & 0xF8, p & 0xF8);
}

TEST(JpegDecoder, CutInsideTheScanKeepsTheFullSize) {
  jpegtest::JpegOptions o;
  o.width = 64;
  o.height = 64;
  std::vector<std::uint8_t> file = jpegtest::compress(o);
  file.resize(file.size() * 2 / 3);
  TestSink sink;
  // A scan that ends early still counts as decoded. The size comes from the header, and the test
  // leaves open what the lost rows look like.
  ASSERT_EQ(DecodeResult::Done, decodeJpeg(file, sink));
  EXPECT_EQ(64, sink.buffer().width());
  EXPECT_EQ(64, sink.buffer().height());
}

TEST(JpegDecoder, RefusesWhatLibjpegCannotDecode) {
  std::vector<std::uint8_t> file = jpegtest::compress({});
  jpegtest::JpegOptions cmyk;
  cmyk.components = 4;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The CMYK file is complete and well formed, yet its four components make it BadData like the
  // damaged ones.
  const Case cases[] = {
      {"cut before the scan", std::vector<std::uint8_t>(file.begin(), file.begin() + 200)},
      {"nothing after SOI", {0xFF, 0xD8, 0xFF, 0xD9, 0}},
      {"CMYK", jpegtest::compress(cmyk)},
  };
  for (const Case& c : cases) {
    TestSink sink;
    EXPECT_EQ(DecodeResult::BadData, decodeImageByMagic(c.bytes, sink)) << c.what;
    EXPECT_EQ(0u, sink.bytesInUse()) << c.what;
  }
  TestSink small("64");
  EXPECT_EQ(DecodeResult::OutOfMemory, decodeJpeg(file, small));
}

// The frame header's height and width (after its marker, length and
// precision) set to the given values.
std::vector<std::uint8_t> withSize(std::vector<std::uint8_t> file, std::uint8_t marker, int width, int height) {
  // The bound keeps i + 8, the last byte written, inside the file. The first match alone is
  // changed, high byte first, so width 65288 becomes 0xFF, 0x08; without a match the copy comes
  // back as it was.
  for (std::size_t i = 0; i + 8 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == marker) {
      file[i + 5] = static_cast<std::uint8_t>(height >> 8);
      file[i + 6] = static_cast<std::uint8_t>(height);
      file[i + 7] = static_cast<std::uint8_t>(width >> 8);
      file[i + 8] = static_cast<std::uint8_t>(width);
      break;
    }
  }
  return file;
}

TEST(JpegDecoder, HugeDeclaredSizesTakeNeitherBufferNorWorkingMemory) {
  jpegtest::JpegOptions o;
  o.progressive = true;
  std::vector<std::uint8_t> progressive = jpegtest::compress(o);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    DecodeResult result;
  };
  // A progressive image needs its coefficients held for the whole frame. At two bytes each, 16000
  // x 60000 takes about 1.92 GB for one full-size component, so this must be refused from the
  // header, before any buffer is requested.
  const Case cases[] = {
      // What the fuzzer found: a progressive frame 65288 wide.
      {"wider than a buffer", withSize(progressive, 0xC2, 65288, 10496), DecodeResult::OutOfMemory},
      {"coefficients past the working memory", withSize(progressive, 0xC2, 16000, 60000), DecodeResult::BadData},
  };
  for (const Case& c : cases) {
    TestSink sink;
    EXPECT_EQ(c.result, decodeJpeg(c.bytes, sink)) << c.what;
    EXPECT_EQ(0, sink.allocations) << c.what;
  }
}

}  // namespace
}  // namespace torv::graphics
