// The GIF decoder against the generator's pixels, and its refusals.
#include <gtest/gtest.h>

#include "graphics/decode/image_decode.h"
#include "graphics/tests/decode_sink.h"
#include "graphics/tests/gif/gif_fixtures.h"

namespace torv::graphics {
namespace {

using giftest::GifFile;

// An ASSERT ends the whole test, so a fixture that fails to decode or has the wrong size keeps the
// later ones from running; wrong pixels are counted and the loop goes on.
TEST(GifDecoder, EveryFixtureShowsTheGeneratorsPixels) {
  for (const giftest::GifFixture& fixture : giftest::gifFixtures()) {
    SCOPED_TRACE(fixture.name);
    std::vector<std::uint8_t> bytes = giftest::writeGif(fixture.file);
    TestSink sink;
    ASSERT_EQ(DecodeResult::Done, decodeImageByMagic(bytes, sink));
    ASSERT_EQ(fixture.file.screenWidth, sink.buffer().width());
    ASSERT_EQ(fixture.file.screenHeight, sink.buffer().height());
    std::vector<std::uint32_t> expected = giftest::expectedPixels(fixture.file);
    int wrong = 0;
    for (int y = 0; y < fixture.file.screenHeight; ++y) {
      for (int x = 0; x < fixture.file.screenWidth; ++x) {
        std::uint32_t want = shown(expected[std::size_t(y) * fixture.file.screenWidth + x]);
        // The count rises with each mismatch, but just the first five of a fixture are printed;
        // the total shows in the check after the loops.
        if (sink.argb(x, y) != want && wrong++ < 5)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << sink.argb(x, y) << " for " << want;
      }
    }
    EXPECT_EQ(0, wrong);
  }
}

TEST(GifDecoder, TransparentEntryIsMovedOffAnOpaqueEntrysPixel) {
  // Entries 0 and 1 are both black; 0 is transparent, so its colour moves
  // (+1 blue, +1 green, +1 red, -1 ..., +2 blue, ...) until its pixel is
  // unique: +4 green is the first step that changes the RGB565 pixel.
  GifFile file = giftest::oneImage(2, 1, {0x000000, 0x000000}, giftest::wholeImage(2, 1, 2, {0, 1}));
  file.transparent = 0;
  TestSink sink;
  ASSERT_EQ(DecodeResult::Done, decodeGif(giftest::writeGif(file), sink));
  EXPECT_TRUE(sink.buffer().hasFlag(image_flags::kColorKey));
  // RGB565 keeps 6 bits of green: 3 >> 2 is still 0, while 4 >> 2 is 1. Blue and red keep 5 bits
  // and would have to reach 8.
  EXPECT_EQ(colorToPixel(0x000400), sink.buffer().colorKey());
  EXPECT_EQ(0u, sink.argb(0, 0));
  EXPECT_EQ(0xFF000000u, sink.argb(1, 0));
}

// Checks the fixtures' own streamOrder, not the decoder. With a width of 1 each byte is a row: 0
// and 8 in the first pass, 4 in the second, 2 and 6 in the third, the odd rows in the last.
TEST(GifDecoder, InterlacedRowsComeInPassOrder) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < 10; ++y) rows.push_back(static_cast<std::uint8_t>(y));
  giftest::GifImage image = giftest::wholeImage(1, 10, 4, rows);
  image.interlaced = true;
  std::vector<std::uint8_t> order = giftest::streamOrder(image);
  EXPECT_EQ((std::vector<std::uint8_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}), order);
}

std::vector<std::uint8_t> smallGif() {
  return giftest::writeGif(giftest::oneImage(4, 3, {0x000000, 0xFFFFFF}, giftest::wholeImage(4, 3, 2,
                                                                                             {0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1})));
}

// The bytes of smallGif: header 6, screen 7, table 6 (offset 13), descriptor
// at 19 (introducer) to 28, code size at 29, data from 30.
TEST(GifDecoder, RefusesBadAndShortData) {
  std::vector<std::uint8_t> good = smallGif();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    DecodeResult result;
  };
  // Cuts a copy of the file at the offset and appends the given bytes; an empty list just cuts.
  auto changed = [&](std::size_t at, std::vector<std::uint8_t> with) {
    std::vector<std::uint8_t> b = good;
    b.erase(b.begin() + at, b.end());
    b.insert(b.end(), with.begin(), with.end());
    return b;
  };
  auto byteSet = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> b = good;
    b[at] = value;
    return b;
  };
  std::vector<std::uint8_t> afterTable(good.begin() + 19, good.end());
  // Puts the block between the global table and the image descriptor, where extensions stand.
  auto withBlock = [&](std::vector<std::uint8_t> block) {
    std::vector<std::uint8_t> b(good.begin(), good.begin() + 19);
    b.insert(b.end(), block.begin(), block.end());
    b.insert(b.end(), afterTable.begin(), afterTable.end());
    return b;
  };
  // Codes of 3 bits after a clear: 4 (clear), 0, then 7 while next is 6.
  giftest::CodePacker above;
  // With a minimum code size of 2, 4 is clear, 5 is end and 6 is the entry about to be made, which
  // LZW lets a stream use at once. So 7 is the first code beyond what is allowed. The nine bits
  // pack into the bytes 0xC4 and 0x01.
  above.put(4, 3);
  above.put(0, 3);
  above.put(7, 3);
  std::vector<std::uint8_t> aboveBlocks = above.blocks(255);
  std::vector<std::uint8_t> aboveNext = changed(30, aboveBlocks);
  aboveNext.push_back(0x3B);
  // Byte 20 is the low byte of left, so 1 + 4 passes the 4-pixel screen width; byte 22 is that of
  // top, so 1 + 3 passes the 3 rows. The cut at 16 leaves one of the two colours. The last case
  // has an empty data stream with its terminator, which is accepted, unlike data that is cut off.
  const Case cases[] = {
      {"GIF88a", byteSet(4, '8'), DecodeResult::BadData},
      {"GIF89b", byteSet(5, 'b'), DecodeResult::BadData},
      {"twelve bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 12), DecodeResult::BadData},
      {"global table cut short", changed(16, {}), DecodeResult::BadData},
      {"unknown extension label", withBlock({0x21, 0x42, 0}), DecodeResult::BadData},
      {"graphic control of size 5", withBlock({0x21, 0xF9, 5, 1, 0, 0, 0, 0, 0}), DecodeResult::BadData},
      {"graphic control without its terminator", withBlock({0x21, 0xF9, 4, 1, 0, 0, 0, 7}), DecodeResult::BadData},
      {"comment sub-block past the data", withBlock({0x21, 0xFE, 200, 'x'}), DecodeResult::BadData},
      {"unknown introducer", changed(19, {0x2B}), DecodeResult::BadData},
      {"no introducer", changed(19, {}), DecodeResult::BadData},
      {"descriptor cut short", changed(24, {}), DecodeResult::BadData},
      {"image past the screen's right", byteSet(20, 1), DecodeResult::BadData},
      {"image past the screen's bottom", byteSet(22, 1), DecodeResult::BadData},
      {"minimum code size 0", byteSet(29, 0), DecodeResult::BadData},
      {"minimum code size 9", byteSet(29, 9), DecodeResult::BadData},
      {"data ending early", changed(32, {}), DecodeResult::BadData},
      {"data sub-block past the data", changed(30, {200, 1, 2}), DecodeResult::BadData},
      {"a code above the next", aboveNext, DecodeResult::BadData},
      {"no data sub-block", changed(30, {0, 0x3B}), DecodeResult::Done},
  };
  for (const Case& c : cases) {
    TestSink sink;
    EXPECT_EQ(c.result, decodeImageByMagic(c.bytes, sink)) << c.what;
    // The names decide what is checked: a case with "data" or "code" in its name may be refused
    // after the buffer was made, while the other refusals must come before. A new or renamed case
    // has to keep to this.
    if (c.result == DecodeResult::BadData && std::string(c.what).find("data") == std::string::npos &&
        std::string(c.what).find("code") == std::string::npos) {
      EXPECT_EQ(0, sink.allocations) << c.what << ": refused before the buffer was made";
    }
  }
}

TEST(GifDecoder, OverBudgetIsOutOfMemoryAndCountsNothing) {
  TestSink sink("16");
  EXPECT_EQ(DecodeResult::OutOfMemory, decodeImageByMagic(smallGif(), sink));
  // A buffer that was refused must not stay counted.
  EXPECT_EQ(0u, sink.bytesInUse());
}

}  // namespace
}  // namespace torv::graphics
