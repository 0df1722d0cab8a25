// The PNG decoder against libpng's own 8-bit RGBA decoding of files libpng
// wrote, and its refusals.
#include <gtest/gtest.h>

#include <string>

#include "graphics/decode/image_decode.h"
#include "graphics/tests/decode_sink.h"
#include "graphics/tests/png_fixtures.h"

namespace torv::graphics {
namespace {

using pngtest::Chunk;
using pngtest::PngOptions;

// Writes PNG files with libpng, decodes them and compares the pixels with libpng's own reading of
// the same bytes. Valid files go through expectLikeLibpng; files that libpng would not write are
// made by taking a good one apart into chunks, changing them and joining them again with fileOf.
// What the decoder produced is read back from a TestSink, whether transparency was stored as a
// colour key or as an alpha plane. The later tests check refusals, and that they come before
// memory is taken.
std::string describe(const PngOptions& o) {
  return "type " + std::to_string(o.colorType) + " depth " + std::to_string(o.depth) + " " + std::to_string(o.width) +
         "x" + std::to_string(o.height) + (o.interlaced ? " interlaced" : "") + " filters " + std::to_string(o.filters);
}

// Decodes the file and compares every pixel with libpng's reading: a pixel
// libpng makes transparent is transparent (by key or plane), any other has
// libpng's alpha and the 565 pixel of libpng's colour.
void expectLikeLibpng(const std::vector<std::uint8_t>& file, const std::string& what) {
  SCOPED_TRACE(what);
  // A failed ASSERT leaves only this helper, so a caller's loop goes on to its next file; the
  // trace above tells which file it was.
  ASSERT_FALSE(file.empty()) << "libpng wrote nothing";
  int width = 0, height = 0;
  std::vector<std::uint32_t> reference = pngtest::referenceArgb(file, width, height);
  ASSERT_FALSE(reference.empty()) << "libpng refused the file";
  TestSink sink;
  ASSERT_EQ(DecodeResult::Done, decodeImageByMagic(file, sink));
  ASSERT_EQ(width, sink.buffer().width());
  ASSERT_EQ(height, sink.buffer().height());
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t want = reference[std::size_t(y) * width + x], got = sink.argb(x, y);
      // Under alpha 0 the colour is not compared, since a keyed pixel holds the key and not the
      // file's colour. Elsewhere the alpha must match exactly, and the colour only as far as a 565
      // pixel can hold it.
      bool same = (want >> 24) == 0
                      ? (got >> 24) == 0
                      : (got >> 24) == (want >> 24) && (got & 0xFFFFFFu) == (shown(want | 0xFF000000u) & 0xFFFFFFu);
      // Every wrong pixel is counted, but only the first five are printed.
      if (!same && wrong++ < 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << got << " for libpng's " << want;
    }
  }
  EXPECT_EQ(0, wrong);
}

struct TypeDepth {
  int colorType, depth;
};
// These fifteen pairs are all that the PNG format allows; other combinations belong in the failure
// table.
constexpr TypeDepth kEveryTypeAndDepth[] = {
    {PNG_COLOR_TYPE_GRAY, 1}, {PNG_COLOR_TYPE_GRAY, 2},       {PNG_COLOR_TYPE_GRAY, 4},
    {PNG_COLOR_TYPE_GRAY, 8}, {PNG_COLOR_TYPE_GRAY, 16},      {PNG_COLOR_TYPE_RGB, 8},
    {PNG_COLOR_TYPE_RGB, 16}, {PNG_COLOR_TYPE_PALETTE, 1},    {PNG_COLOR_TYPE_PALETTE, 2},
    {PNG_COLOR_TYPE_PALETTE, 4}, {PNG_COLOR_TYPE_PALETTE, 8}, {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
    {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 16},
};

TEST(PngDecoder, EveryTypeDepthSizeAndFilterEqualsLibpng) {
  // The small sizes leave some interlace passes without pixels: a 1 x 1 image has only the first.
  // At 33 pixels, rows of 1, 2 or 4 bits end in a partly used byte.
  constexpr int kSizes[][2] = {{1, 1}, {2, 3}, {3, 1}, {1, 9}, {5, 9}, {8, 8}, {33, 17}};
  constexpr int kFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};
  for (const TypeDepth& td : kEveryTypeAndDepth) {
    for (bool interlaced : {false, true}) {
      PngOptions o;
      o.colorType = td.colorType;
      o.depth = td.depth;
      o.interlaced = interlaced;
      for (const auto& size : kSizes) {
        o.width = size[0];
        o.height = size[1];
        o.filters = PNG_ALL_FILTERS;
        expectLikeLibpng(pngtest::writePng(o), describe(o));
      }
      o.width = 33;
      o.height = 17;
      // Each filter is forced on its own at the largest size, where rows have both left and upper
      // neighbours to predict from.
      for (int filter : kFilters) {
        o.filters = filter;
        expectLikeLibpng(pngtest::writePng(o), describe(o));
      }
    }
  }
}

TEST(PngDecoder, TransparencyOfEveryKindEqualsLibpng) {
  struct Case {
    const char* what;
    PngOptions options;
  };
  std::vector<Case> cases;
  auto palette = [](int depth, std::vector<std::uint8_t> alpha) {
    PngOptions o;
    o.colorType = PNG_COLOR_TYPE_PALETTE;
    o.depth = depth;
    o.width = 13;
    o.height = 7;
    o.trnsAlpha = std::move(alpha);
    return o;
  };
  {
    std::vector<std::uint8_t> full(256);
    // As 7 is odd, the products modulo 256 take each alpha value once: entry 0 gets 0 and entry 73
    // gets 511 - 256 = 255.
    for (int i = 0; i < 256; ++i) full[i] = std::uint8_t(i * 7);
    cases.push_back({"palette, an alpha for every entry", palette(8, full)});
  }
  cases.push_back({"palette, partial alpha for the first three", palette(4, {128, 0, 255})});
  // Entries 2 and 3 have no tRNS value and count as opaque.
  cases.push_back({"palette, entry 1 transparent (a short tRNS)", palette(2, {255, 0})});
  {
    // Entry 1 transparent, entry 2 opaque with the same RGB565 pixel.
    PngOptions o = palette(2, {255, 0, 255, 255});
    // 0x405060 and 0x405161 both reduce to red 8, green 20 and blue 12. A key taken straight from
    // entry 1 would make the pixels of entry 2 transparent too.
    o.palette = {0x102030, 0x405060, 0x405161, 0xFFFFFF};
    cases.push_back({"palette, a key sharing an opaque entry's 565", o});
    o.interlaced = true;
    cases.push_back({"palette, the same interlaced", o});
  }
  constexpr int kGreyDepths[] = {1, 2, 4, 8, 16};
  for (int depth : kGreyDepths) {
    PngOptions o;
    o.colorType = PNG_COLOR_TYPE_GRAY;
    o.depth = depth;
    o.width = 11;
    o.height = 6;
    o.trnsKey = true;
    // A third of the range is a sample value at every depth: 0, 1, 5, 85 and 21845.
    o.key[0] = std::uint16_t((1u << depth) / 3);
    cases.push_back({"grey key", o});
  }
  {
    // A 16-bit key: samples of the same high byte stay opaque.
    PngOptions o;
    o.colorType = PNG_COLOR_TYPE_GRAY;
    o.depth = 16;
    o.width = 3;
    o.height = 1;
    // All three samples become 0x80 when cut to 8 bits, so the key has to be compared before that.
    // Only the first pixel is transparent.
    o.samples = {0x8000, 0x80FF, 0x8001};
    o.trnsKey = true;
    o.key[0] = 0x8000;
    cases.push_back({"grey 16-bit key beside samples of its high byte", o});
    // The same options are edited from case to case, and each push_back stores a copy. What is not
    // set again, here the size of 3 x 1 and the key switch, carries over.
    o.colorType = PNG_COLOR_TYPE_RGB;
    o.samples = {0x1200, 0x3400, 0x5600, 0x1200, 0x3400, 0x56FF, 0x12FF, 0x3400, 0x5600};
    o.key[0] = 0x1200;
    o.key[1] = 0x3400;
    o.key[2] = 0x5600;
    cases.push_back({"colour 16-bit key beside samples of its high bytes", o});
    o.depth = 8;
    // 8 and 9 fall in the same step of every 565 channel, so all three pixels would be stored
    // alike, though only the first matches the key.
    o.samples = {8, 8, 8, 9, 9, 9, 8, 8, 9};
    o.key[0] = o.key[1] = o.key[2] = 8;
    cases.push_back({"colour 8-bit key beside colours of its 565 pixel", o});
    o.interlaced = true;
    o.width = 9;
    o.height = 9;
    o.samples.clear();
    o.key[0] = 40;
    o.key[1] = 255;
    o.key[2] = 3;
    cases.push_back({"colour key, interlaced", o});
  }
  for (const Case& c : cases) expectLikeLibpng(pngtest::writePng(c.options), c.what);
}

TEST(PngDecoder, OneByteIdatsAndUnknownChunks) {
  PngOptions o;
  o.colorType = PNG_COLOR_TYPE_PALETTE;
  o.depth = 4;
  o.width = 9;
  o.height = 5;
  o.interlaced = true;
  o.trnsAlpha = {0, 40};
  std::vector<Chunk> chunks = pngtest::chunksOf(pngtest::writePng(o));
  std::vector<Chunk> split = pngtest::withIdats(chunks, pngtest::imageData(chunks), 1);
  // Makes sure that the image data really was split; otherwise the test would pass without trying
  // one-byte chunks.
  ASSERT_GT(split.size(), chunks.size() + 10);
  std::vector<Chunk> extra;
  for (const Chunk& c : split) {
    // The extra chunk goes in only before the first IDAT, as the IDATs of a file must follow each
    // other directly. The back() is valid because IHDR has been added by then.
    if (c.type == "IDAT" && extra.back().type != "IDAT") extra.push_back({"prVt", {1, 2, 3}});
    if (c.type == "IEND") extra.push_back({"tEXt", {'a', 0, 'b'}});
    extra.push_back(c);
    // The lower-case first letter marks a chunk that a decoder may skip. This one is empty as
    // well, so a length of 0 is covered.
    if (c.type == "IHDR") extra.push_back({"zzZz", {}});
  }
  expectLikeLibpng(pngtest::fileOf(extra), "one-byte IDATs among unknown chunks");
}

TEST(PngDecoder, RowsOverSixtyFiveThousandBytes) {
  PngOptions o;
  o.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  o.depth = 16;
  // Each pixel takes 8 bytes, and the filter byte comes on top: 8200 * 8 + 1. A row length kept in
  // 16 bits would wrap to 65.
  o.width = 8200;  // 65,601 bytes a row
  o.height = 3;
  expectLikeLibpng(pngtest::writePng(o), "16-bit RGBA rows of 65,601 bytes");
  o.interlaced = true;
  // With nine rows every interlace pass has data, and the last pass has rows of the full width.
  o.height = 9;
  expectLikeLibpng(pngtest::writePng(o), "interlaced, passes over 65,535 bytes");
}

PngOptions small(int colorType, int depth) {
  PngOptions o;
  o.colorType = colorType;
  o.depth = depth;
  o.width = 6;
  o.height = 4;
  return o;
}

TEST(PngDecoder, EdgeCases) {
  {
    PngOptions o = small(PNG_COLOR_TYPE_GRAY, 1);
    o.width = 4;
    o.height = 1;
    o.samples = {0, 1, 1, 0};
    TestSink sink;
    ASSERT_EQ(DecodeResult::Done, decodePng(pngtest::writePng(o), sink));
    EXPECT_EQ(0xFF000000u, sink.argb(0, 0));
    // White goes through shown because a 565 pixel cannot hold all 24 bits; black needs no such
    // step.
    EXPECT_EQ(shown(0xFFFFFFFFu), sink.argb(1, 0));
    EXPECT_EQ(0xFF000000u, sink.argb(3, 0));
  }
  {
    // Grey 0x80 transparent; 0x7F and 0x81 stay opaque beside it.
    PngOptions o = small(PNG_COLOR_TYPE_GRAY, 8);
    o.width = 3;
    o.height = 1;
    // 0x80 and 0x81 reduce to the same 565 pixel, so the key cannot simply be the grey of the
    // transparent sample.
    o.samples = {0x7F, 0x80, 0x81};
    o.trnsKey = true;
    o.key[0] = 0x80;
    TestSink sink;
    ASSERT_EQ(DecodeResult::Done, decodePng(pngtest::writePng(o), sink));
    EXPECT_EQ(shown(0xFF7F7F7Fu), sink.argb(0, 0));
    EXPECT_EQ(0u, sink.argb(1, 0) >> 24);
    EXPECT_EQ(shown(0xFF818181u), sink.argb(2, 0));
  }
  {
    // Entry 0 transparent, entry 1 opaque of the same 565 pixel: entry 0
    // moves +1 blue first, which is not enough, and on to +4 green.
    PngOptions o = small(PNG_COLOR_TYPE_PALETTE, 2);
    o.width = 2;
    o.height = 1;
    o.palette = {0x000000, 0x000000, 0xFFFFFF, 0x808080};
    o.samples = {0, 1};
    o.trnsAlpha = {0};
    TestSink sink;
    ASSERT_EQ(DecodeResult::Done, decodePng(pngtest::writePng(o), sink));
    EXPECT_TRUE(sink.buffer().hasFlag(image_flags::kColorKey));
    // A step of 4 in green is one step of the 6-bit channel, so the key is 0x0020 and differs from
    // entry 1's 0x0000.
    EXPECT_EQ(colorToPixel(0x000400), sink.buffer().colorKey());
    EXPECT_EQ(0u, sink.argb(0, 0));
    EXPECT_EQ(0xFF000000u, sink.argb(1, 0));
  }
  {
    // One tRNS value of 128: that index 128, every index beyond 255.
    PngOptions o = small(PNG_COLOR_TYPE_PALETTE, 2);
    o.width = 4;
    o.height = 1;
    o.samples = {0, 1, 2, 3};
    o.trnsAlpha = {128};
    TestSink sink;
    ASSERT_EQ(DecodeResult::Done, decodePng(pngtest::writePng(o), sink));
    // An alpha of 128 cannot be expressed by a key, so this image needs a plane.
    EXPECT_TRUE(sink.buffer().hasFlag(image_flags::kPartialAlpha));
    EXPECT_EQ(128, sink.alpha(0, 0));
    for (int x = 1; x < 4; ++x) EXPECT_EQ(255, sink.alpha(x, 0));
  }
  {
    // Indices past the palette's entries show opaque black.
    PngOptions o = small(PNG_COLOR_TYPE_PALETTE, 4);
    o.paletteSize = 3;
    o.width = 2;
    o.height = 1;
    o.samples = {1, 2};
    std::vector<std::uint8_t> file = pngtest::writePng(o);
    std::vector<Chunk> chunks = pngtest::chunksOf(file);
    std::vector<std::uint8_t> rows = pngtest::inflated(pngtest::imageData(chunks));
    ASSERT_EQ(2u, rows.size());
    // The index is changed in the raw row. Byte 0 is the filter type, and byte 1 has no left or
    // upper neighbour, so whichever filter was chosen leaves it as it is.
    rows[1] = 0x1F;  // indices 1 and 15
    TestSink sink;
    ASSERT_EQ(DecodeResult::Done,
              decodePng(pngtest::fileOf(pngtest::withIdats(chunks, pngtest::deflated(rows), 100)), sink));
    EXPECT_EQ(0xFF000000u, sink.argb(1, 0));
  }
}

// The file with a chunk of this type replaced (data), dropped (no data and
// drop) or another added before it.
std::vector<Chunk> edited(std::vector<Chunk> chunks, const std::string& type, const Chunk* insert, bool drop = false) {
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (chunks[i].type != type) continue;
    // Erasing first and inserting at the same index makes a replacement; with a null insert the
    // chunk is just removed.
    if (drop) chunks.erase(chunks.begin() + std::ptrdiff_t(i));
    if (insert != nullptr) chunks.insert(chunks.begin() + std::ptrdiff_t(i), *insert);
    // Only the first chunk of the type is edited. After an insertion the matched chunk stands one
    // place further on, so without the break it would be found again and the loop would never end.
    break;
  }
  return chunks;
}

TEST(PngDecoder, TransparencyBeyondThePaletteOrTheDepthIsIgnored) {
  // A palette of 4 entries with 6 tRNS values: nothing past the palette is
  // written, the chunk is ignored as libpng ignores it.
  PngOptions o = small(PNG_COLOR_TYPE_PALETTE, 2);
  std::vector<Chunk> chunks = pngtest::chunksOf(pngtest::writePng(o));
  // Six zeros would make all four entries transparent if the chunk were applied in part, so the
  // missing flag shows that it was ignored whole.
  Chunk longTrns{"tRNS", {0, 0, 0, 0, 0, 0}};
  std::vector<std::uint8_t> file = pngtest::fileOf(edited(chunks, "IDAT", &longTrns));
  expectLikeLibpng(file, "a tRNS longer than the palette");
  TestSink sink;
  ASSERT_EQ(DecodeResult::Done, decodePng(file, sink));
  EXPECT_FALSE(sink.buffer().hasFlag(image_flags::kTransparent));
  // A 4-bit grey key of 0x20 matches no sample.
  PngOptions grey = small(PNG_COLOR_TYPE_GRAY, 4);
  // The two bytes are one big-endian value, 32, while 4-bit samples end at 15. Cut to four bits,
  // the key would be 0 and hide black.
  Chunk wideKey{"tRNS", {0, 0x20}};
  file = pngtest::fileOf(edited(pngtest::chunksOf(pngtest::writePng(grey)), "IDAT", &wideKey));
  TestSink greySink;
  ASSERT_EQ(DecodeResult::Done, decodePng(file, greySink));
  EXPECT_FALSE(greySink.buffer().hasFlag(image_flags::kTransparent));
}

TEST(PngDecoder, InterlacedEqualsPlainAndAColourPaletteIsIgnored) {
  PngOptions o = small(PNG_COLOR_TYPE_RGB, 8);
  o.width = 19;
  o.height = 11;
  TestSink plain, interlaced, withPalette;
  std::vector<std::uint8_t> file = pngtest::writePng(o);
  ASSERT_EQ(DecodeResult::Done, decodePng(file, plain));
  o.interlaced = true;
  ASSERT_EQ(DecodeResult::Done, decodePng(pngtest::writePng(o), interlaced));
  // A colour image may carry a palette as a hint for limited displays; its pixels do not index it.
  Chunk plte{"PLTE", {1, 2, 3, 4, 5, 6}};
  ASSERT_EQ(DecodeResult::Done, decodePng(pngtest::fileOf(edited(pngtest::chunksOf(file), "IDAT", &plte)), withPalette));
  for (int y = 0; y < o.height; ++y)
    for (int x = 0; x < o.width; ++x) {
      ASSERT_EQ(plain.argb(x, y), interlaced.argb(x, y)) << x << ", " << y;
      ASSERT_EQ(plain.argb(x, y), withPalette.argb(x, y)) << x << ", " << y;
    }
}

std::vector<std::uint8_t> withCrcChanged(std::vector<std::uint8_t> file, const std::string& type) {
  // The walk starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
  // data and a 4-byte CRC, so the next one is 12 + length further on.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    std::uint32_t length = pngtest::be32(file.data() + at);
    if (std::memcmp(file.data() + at + 4, type.data(), 4) == 0) {
      // The first CRC byte lies just past the data. An XOR with a value other than zero is certain
      // to change it.
      file[at + 8 + length] ^= 0x55;
      break;
    }
    at += 12 + length;
  }
  return file;
}

TEST(PngDecoder, CrcsOfIendAndPlteAreNotChecked) {
  PngOptions o = small(PNG_COLOR_TYPE_PALETTE, 8);
  std::vector<std::uint8_t> file = pngtest::writePng(o);
  struct Case {
    const char* type;
    DecodeResult result;
  };
  const Case cases[] = {{"IEND", DecodeResult::Done},
                        {"PLTE", DecodeResult::Done},
                        {"IDAT", DecodeResult::BadData},
                        {"IHDR", DecodeResult::BadData}};
  for (const Case& c : cases) {
    TestSink sink;
    EXPECT_EQ(c.result, decodePng(withCrcChanged(file, c.type), sink)) << c.type;
  }
}

TEST(PngDecoder, FailureTable) {
  const std::vector<Chunk> rgb = pngtest::chunksOf(pngtest::writePng(small(PNG_COLOR_TYPE_RGB, 8)));
  const std::vector<Chunk> palette = pngtest::chunksOf(pngtest::writePng(small(PNG_COLOR_TYPE_PALETTE, 8)));
  const std::vector<Chunk> greyAlpha = pngtest::chunksOf(pngtest::writePng(small(PNG_COLOR_TYPE_GRAY_ALPHA, 8)));
  const std::vector<Chunk> grey = pngtest::chunksOf(pngtest::writePng(small(PNG_COLOR_TYPE_GRAY, 8)));
  // Changes one byte of IHDR: 0 to 3 hold the width, 4 to 7 the height, then depth, colour type,
  // compression, filter and interlace. fileOf writes matching CRCs, so the refusal comes from the
  // value itself.
  auto header = [&](int at, std::uint8_t value) {
    std::vector<Chunk> c = rgb;
    c[0].data[std::size_t(at)] = value;
    return c;
  };
  auto withHeader = [](std::vector<Chunk> c, std::uint8_t depth, std::uint8_t type) {
    c[0].data[8] = depth;
    c[0].data[9] = type;
    return pngtest::fileOf(c);
  };
  // Six bytes are the right length of a tRNS for a colour image, so in the cases below it is the
  // position that is wrong, or the image type.
  Chunk plte{"PLTE", {1, 2, 3}}, trns{"tRNS", {0, 1, 0, 2, 0, 3}}, text{"tEXt", {'k', 0, 'v'}};
  std::vector<Chunk> splitRgb = pngtest::withIdats(rgb, pngtest::imageData(rgb), 5);
  std::vector<Chunk> between = splitRgb;
  // Index 2 is behind IHDR and the first 5-byte IDAT, so the text chunk splits the run.
  between.insert(between.begin() + 2, text);
  std::vector<Chunk> corrupt = rgb;
  for (Chunk& c : corrupt)
    if (c.type == "IDAT") c.data[0] = 0x79;  // not a zlib header
  std::vector<std::uint8_t> rows = pngtest::inflated(pngtest::imageData(rgb));
  // One byte less than all rows need: the stream itself is complete and valid, but the last row is
  // not.
  std::vector<std::uint8_t> shortRows(rows.begin(), rows.end() - 1);
  std::vector<Chunk> tRnsAfterData = rgb;
  tRnsAfterData.insert(tRnsAfterData.end() - 1, trns);
  std::vector<Chunk> plteAfterData = rgb;
  plteAfterData.insert(plteAfterData.end() - 1, plte);
  std::vector<Chunk> twoHeaders = rgb;
  twoHeaders.insert(twoHeaders.begin() + 1, rgb[0]);
  std::vector<Chunk> twoPalettes = edited(palette, "IDAT", &palette[1]);
  // Both edits insert directly before IDAT, so the second lands behind the first and the order
  // becomes tRNS, PLTE, IDAT.
  std::vector<Chunk> plteAfterTrns = edited(rgb, "IDAT", &trns);
  plteAfterTrns = edited(plteAfterTrns, "IDAT", &plte);
  std::vector<Chunk> plteInGrey = edited(grey, "IDAT", &plte);
  // 771 is 3 * 257, whole entries but one more than a palette may have; 4 bytes do not divide into
  // entries of three.
  Chunk bigPlte{"PLTE", std::vector<std::uint8_t>(771, 1)}, oddPlte{"PLTE", {1, 2, 3, 4}};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  };
  const Case cases[] = {
      {"a changed signature", [&] { auto f = pngtest::fileOf(rgb); f[1] = 'p'; return f; }()},
      {"the signature alone", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0}},
      {"width 0", pngtest::fileOf(header(3, 0))},
      {"a width beyond 2^31 - 1", pngtest::fileOf(header(0, 0x80))},
      {"height 0", pngtest::fileOf(header(7, 0))},
      {"depth 3", withHeader(rgb, 3, 0)},
      {"colour type 1", withHeader(rgb, 8, 1)},
      {"colour type 7", withHeader(rgb, 8, 7)},
      {"a 16-bit palette", withHeader(palette, 16, 3)},
      {"4-bit colour", withHeader(rgb, 4, 2)},
      {"2-bit grey with alpha", withHeader(rgb, 2, 4)},
      {"compression 1", pngtest::fileOf(header(10, 1))},
      {"filter method 1", pngtest::fileOf(header(11, 1))},
      {"interlace 2", pngtest::fileOf(header(12, 2))},
      {"a 12-byte IHDR", [&] { auto c = rgb; c[0].data.pop_back(); return pngtest::fileOf(c); }()},
      {"two IHDRs", pngtest::fileOf(twoHeaders)},
      {"IEND first", pngtest::fileOf({rgb.back()})},
      {"IDAT before IHDR", pngtest::fileOf({rgb[1], rgb[0], rgb.back()})},
      {"no image data", pngtest::fileOf({rgb[0], rgb.back()})},
      {"a 771-byte PLTE", pngtest::fileOf(edited(palette, "PLTE", &bigPlte, true))},
      {"a 4-byte PLTE", pngtest::fileOf(edited(palette, "PLTE", &oddPlte, true))},
      {"two PLTEs", pngtest::fileOf(twoPalettes)},
      {"PLTE after tRNS", pngtest::fileOf(plteAfterTrns)},
      {"PLTE after IDAT", pngtest::fileOf(plteAfterData)},
      {"PLTE in a grey image", pngtest::fileOf(plteInGrey)},
      {"tRNS with an alpha channel", pngtest::fileOf(edited(greyAlpha, "IDAT", &trns))},
      {"tRNS after IDAT", pngtest::fileOf(tRnsAfterData)},
      {"a palette image without PLTE", pngtest::fileOf(edited(palette, "PLTE", nullptr, true))},
      {"a chunk between IDATs", pngtest::fileOf(between)},
      {"a damaged zlib stream", pngtest::fileOf(corrupt)},
      {"a zlib stream ending short of the image",
       pngtest::fileOf(pngtest::withIdats(rgb, pngtest::deflated(shortRows), 1000))},
      {"a chunk length beyond 2^31 - 1",
       [&] { auto f = pngtest::fileOf(rgb); f[33] = 0x80; return f; }()},
  };
  for (const Case& c : cases) {
    TestSink sink;
    EXPECT_EQ(DecodeResult::BadData, decodeImageByMagic(c.file, sink)) << c.what;
  }
}

TEST(PngDecoder, DataCompleteBeforeTheStreamEndsIgnoresTheRest) {
  const std::vector<Chunk> rgb = pngtest::chunksOf(pngtest::writePng(small(PNG_COLOR_TYPE_RGB, 8)));
  std::vector<std::uint8_t> rows = pngtest::inflated(pngtest::imageData(rgb));
  std::vector<std::uint8_t> longer = rows;
  // The 300 bytes lie behind the last row inside the same stream, so decoding has to stop by the
  // count of rows and not at the end of the data.
  longer.insert(longer.end(), 300, 0x5A);
  TestSink expected, got;
  ASSERT_EQ(DecodeResult::Done, decodePng(pngtest::fileOf(rgb), expected));
  ASSERT_EQ(DecodeResult::Done, decodePng(pngtest::fileOf(pngtest::withIdats(rgb, pngtest::deflated(longer), 7)), got));
  // The stream's own end checksum cut off as well.
  std::vector<std::uint8_t> stream = pngtest::deflated(longer);
  // A zlib stream ends with a 4-byte checksum. With the rows already complete, its absence must
  // not turn the result into a failure.
  stream.resize(stream.size() - 4);
  TestSink cut;
  ASSERT_EQ(DecodeResult::Done, decodePng(pngtest::fileOf(pngtest::withIdats(rgb, stream, 7)), cut));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(expected.argb(x, y), got.argb(x, y));
      EXPECT_EQ(expected.argb(x, y), cut.argb(x, y));
    }
}

TEST(PngDecoder, SizesNoBufferCanHoldAreRefusedBeforeAnyPixelMemory) {
  const std::vector<Chunk> rgba = pngtest::chunksOf(pngtest::writePng(small(PNG_COLOR_TYPE_RGB_ALPHA, 16)));
  // 16383 is the first width whose row no longer fits the record. Both are legal in PNG, so the
  // answer is OutOfMemory and not BadData.
  for (std::uint32_t width : {16383u, 100000u}) {
    std::vector<Chunk> c = rgba;
    for (int i = 0; i < 4; ++i) c[0].data[std::size_t(i)] = std::uint8_t(width >> (24 - 8 * i));
    TestSink sink;
    EXPECT_EQ(DecodeResult::OutOfMemory, decodePng(pngtest::fileOf(c), sink)) << width;
    // The buffer is asked for once and refused. The alpha plane that this colour type calls for
    // must not have been allocated before that.
    EXPECT_EQ(1, sink.allocations);
    EXPECT_FALSE(sink.hasPlane());
    EXPECT_EQ(0u, sink.bytesInUse());
  }
  // The 6 x 4 image needs 12 bytes a row, 48 in all, against a limit of 16. Here the size is fine
  // and the budget refuses.
  TestSink tight("16");
  EXPECT_EQ(DecodeResult::OutOfMemory, decodePng(pngtest::fileOf(rgba), tight));
  EXPECT_FALSE(tight.hasPlane());
}

}  // namespace
}  // namespace torv::graphics
