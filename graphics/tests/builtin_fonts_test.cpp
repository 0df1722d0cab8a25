/*
 * Checks the built-in font engine and the text a glyph cache draws with it. The glyph tests open a
 * font by face, style and pixel size, then pass its handle to a helper that renders one character
 * into a one-bit-per-pixel bitmap whose ink can be queried. The metrics and size tests ask the
 * engine directly, while the right-alignment and picture tests draw whole strings into a pixel
 * buffer. Each test builds its own engine, so no font or glyph state carries over from one to the
 * next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/anchor.h"
#include "graphics/builtin_fonts.h"
#include "graphics/glyph_cache.h"
#include "graphics/png_writer.h"
#include "graphics/tests/pixel_map.h"

namespace torv::graphics {
namespace {

using namespace midpfont;

// One bit per pixel, the leftmost in the high bit, each row padded to whole bytes. At width 10 a
// row takes 2 bytes, so pixel (9, 1) is byte 3 under mask 0x40.
struct Bitmap {
  std::int32_t width = 0, advance = 0, rows = 0;
  std::vector<std::uint8_t> bits;
  // Columns at or past the width read as blank, which lets glyphs of different widths be compared
  // column by column. A negative x and the row are not checked, so y has to stay below rows.
  bool at(std::int32_t x, std::int32_t y) const {
    std::int32_t rowBytes = (width + 7) >> 3;
    return x < width && (bits[y * rowBytes + (x >> 3)] & (0x80 >> (x & 7))) != 0;
  }
  bool rowInked(std::int32_t y) const {
    for (std::int32_t x = 0; x < width; ++x)
      if (at(x, y)) return true;
    return false;
  }
};

// renderGlyph has to come first: it gives the width, and sets the advance through its reference
// argument, and the buffer for copyGlyphBits is sized from that width and the font's ascent plus
// descent.
Bitmap render(BuiltinFontEngine& engine, FontHandle font, char16_t ch) {
  Bitmap b;
  b.width = engine.renderGlyph(font, ch, b.advance);
  FontMetrics m = engine.metrics(font);
  b.rows = m.ascent + m.descent;
  // The non-zero filler makes bytes the copy leaves unwritten show up as stray ink instead of
  // passing for blank pixels.
  b.bits.assign(static_cast<std::size_t>(b.rows) * ((b.width + 7) >> 3), 0xEE);
  engine.copyGlyphBits(b.bits.data(), font, ch);
  return b;
}

// Ascent and descent are the OS/2 Windows ascent and descent, the leading the
// horizontal header's line gap less what they add to its ascender and
// descender, each scaled to the size and rounded: Liberation Sans 1854, 434
// and 67 of 2048 units, Liberation Mono 1705, 615 and 0.
TEST(BuiltinFonts, MetricsPerFaceStyleAndSize) {
  struct Case {
    std::int32_t face, pixels, ascent, descent, leading;
  };
  // For example, the system face at 16 pixels: 1854 * 16 / 2048 = 14.48 gives 14, 434 gives 3.39
  // and so 3, and 67 gives 0.52, which rounds up to a leading of 1.
  const Case cases[] = {
      {kFaceSystem, 6, 5, 1, 0},         {kFaceSystem, 8, 7, 2, 0},         {kFaceSystem, 10, 9, 2, 0},
      {kFaceSystem, 13, 12, 3, 0},       {kFaceSystem, 16, 14, 3, 1},       {kFaceSystem, 24, 22, 5, 1},
      {kFaceProportional, 10, 9, 2, 0},  {kFaceProportional, 20, 18, 4, 1}, {kFaceMonospace, 6, 5, 2, 0},
      {kFaceMonospace, 10, 8, 3, 0},     {kFaceMonospace, 13, 11, 4, 0},    {kFaceMonospace, 16, 13, 5, 0},
      {kFaceMonospace, 24, 20, 7, 0},
  };
  BuiltinFontEngine engine;
  for (const Case& c : cases) {
    // The expected numbers do not depend on the style, so a style that changed the line height
    // would fail here.
    for (std::int32_t style = 0; style < 8; ++style) {
      FontHandle font = engine.openFont(c.face, style, c.pixels);
      FontMetrics m = engine.metrics(font);
      EXPECT_EQ(m.ascent, c.ascent) << c.face << " " << style << " " << c.pixels;
      EXPECT_EQ(m.descent, c.descent) << c.face << " " << style << " " << c.pixels;
      EXPECT_EQ(m.leading, c.leading) << c.face << " " << style << " " << c.pixels;
      EXPECT_EQ(engine.servedPixelSize(font), c.pixels);
    }
  }
}

TEST(BuiltinFonts, OtherSizesTakeTheNearestAndZeroTheDefault) {
  struct Case {
    std::int32_t requested, served;
  };
  // A tie goes to the smaller size: 17 lies midway between 16 and 18 and gets 16, 22 gets 20.
  // Negative requests count by magnitude, so -12 gets 12; INT_MIN, whose magnitude does not fit an
  // int, must still end at the largest size.
  const Case cases[] = {{0, 10},   {1, 6},     {3, 6},     {6, 6},     {16, 16},   {17, 16},        {19, 18},
                        {22, 20},  {23, 24},   {72, 24},   {600, 24},  {-12, 12},  {-1000, 24},     {INT_MIN, 24}};
  BuiltinFontEngine engine;
  for (const Case& c : cases)
    EXPECT_EQ(engine.servedPixelSize(engine.openFont(kFaceSystem, kStyleBold, c.requested)), c.served) << c.requested;
}

TEST(BuiltinFonts, GlyphsStandOnTheBaselineAtTheAscent) {
  BuiltinFontEngine engine;
  FontHandle font = engine.openFont(kFaceSystem, kStylePlain, 16);
  // Rows count down from the top of the glyph box, so the baseline runs between rows ascent - 1
  // and ascent. With an ascent of 14, the A must have ink in row 13 and none from row 14 down,
  // while the g reaches into row 14.
  std::int32_t ascent = engine.metrics(font).ascent;
  Bitmap a = render(engine, font, u'A');
  EXPECT_TRUE(a.rowInked(ascent - 1));
  for (std::int32_t y = ascent; y < a.rows; ++y) EXPECT_FALSE(a.rowInked(y)) << y;
  Bitmap g = render(engine, font, u'g');
  EXPECT_TRUE(g.rowInked(ascent));
  // The width is the ink's right edge; a blank glyph keeps its advance.
  EXPECT_LE(a.width, a.advance + 1);
  // Some row must have ink in the very last column, which shows that the width is tight and holds
  // no blank columns on the right.
  bool lastColumn = false;
  for (std::int32_t y = 0; y < a.rows; ++y) lastColumn |= a.at(a.width - 1, y);
  EXPECT_TRUE(lastColumn);
  Bitmap space = render(engine, font, u' ');
  EXPECT_GT(space.advance, 0);
  EXPECT_EQ(space.width, space.advance);
  // Whole bytes are compared, so the padding bits past the width must be zero too.
  for (std::uint8_t byte : space.bits) EXPECT_EQ(byte, 0);
}

TEST(BuiltinFonts, MonospaceAdvancesAreEqualAndProportionalOnesAreNot) {
  BuiltinFontEngine engine;
  for (std::int32_t style = 0; style < 4; ++style) {
    FontHandle mono = engine.openFont(kFaceMonospace, style, 12);
    // -1 marks that no advance has been taken yet; the space, first in the range, sets the value
    // the others must match.
    std::int32_t first = -1, advance = 0;
    for (char16_t ch = 0x20; ch < 0x7F; ++ch) {
      engine.renderGlyph(mono, ch, advance);
      if (first < 0) first = advance;
      EXPECT_EQ(advance, first) << static_cast<int>(ch);
    }
  }
  FontHandle sans = engine.openFont(kFaceProportional, kStylePlain, 12);
  EXPECT_LT(render(engine, sans, u'i').advance, render(engine, sans, u'W').advance);
  FontHandle bold = engine.openFont(kFaceProportional, kStyleBold, 12);
  std::int32_t plainSum = 0, boldSum = 0;
  // Summed over a word because advances are whole pixels, and at this small size a single letter
  // can round to the same advance in both weights.
  for (char16_t ch : std::u16string(u"Hamburgefonstiv")) {
    plainSum += render(engine, sans, ch).advance;
    boldSum += render(engine, bold, ch).advance;
  }
  EXPECT_GT(boldSum, plainSum);
}

TEST(BuiltinFonts, MissingCharactersDrawTheDefaultGlyph) {
  BuiltinFontEngine engine;
  FontHandle font = engine.openFont(kFaceSystem, kStylePlain, 14);
  Bitmap missing = render(engine, font, u'\x4E00');
  EXPECT_GT(missing.width, 0);
  bool inked = false;
  for (std::int32_t y = 0; y < missing.rows; ++y) inked |= missing.rowInked(y);
  EXPECT_TRUE(inked);
  // A lone surrogate, a noncharacter and an unassigned code point: each must give the same width,
  // advance and bits as the ideograph the face lacks.
  for (char16_t ch : {u'\xD800', u'\xFFFF', u'\x0378'}) {
    Bitmap other = render(engine, font, ch);
    EXPECT_EQ(other.width, missing.width);
    EXPECT_EQ(other.advance, missing.advance);
    EXPECT_EQ(other.bits, missing.bits);
  }
  EXPECT_NE(render(engine, font, u'\x00E9').bits, missing.bits);  // é is in the face
}

TEST(BuiltinFonts, EveryFontHasItsPrintableAsciiAndLatinLetters) {
  BuiltinFontEngine engine;
  const std::int32_t sizes[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 24};
  for (std::int32_t face : {kFaceSystem, kFaceMonospace})
    for (std::int32_t style = 0; style < 4; ++style)
      for (std::int32_t pixels : sizes) {
        FontHandle font = engine.openFont(face, style, pixels);
        // Stops the test if another size was substituted, since the checks below would then be
        // reported under the wrong size.
        ASSERT_EQ(engine.servedPixelSize(font), pixels);
        // U+FFFF has no glyph, so this is the font's default glyph, the reference the real letters
        // must differ from.
        Bitmap missing = render(engine, font, u'\xFFFF');
        std::u16string letters;
        // Starts after the space, which has no ink and would fail the check for it.
        for (char16_t ch = 0x21; ch < 0x7F; ++ch) letters += ch;
        letters += u"\x00C4\x00E9\x00DF\x0141\x0416\x03A9\x20AC";
        for (char16_t ch : letters) {
          Bitmap b = render(engine, font, ch);
          bool inked = false;
          for (std::int32_t y = 0; y < b.rows && !inked; ++y) inked = b.rowInked(y);
          // Below 8 pixels the fonts' own hinting drops some marks (full stop,
          // colon), the glyph box cuts the underscore, and a bold zero is as
          // plain a box as the default glyph.
          if (pixels < 8) continue;
          EXPECT_TRUE(inked) << face << " " << style << " " << pixels << " " << static_cast<int>(ch);
          // Width and bits are compared together because padded rows can hide a difference: glyphs
          // 5 and 6 pixels wide both use one byte a row and could hold equal bytes.
          EXPECT_FALSE(b.width == missing.width && b.bits == missing.bits)
              << face << " " << style << " " << pixels << " " << static_cast<int>(ch);
        }
      }
}

TEST(BuiltinFonts, UnderlinedGlyphsCarryTheUnderlineAcrossTheirAdvance) {
  BuiltinFontEngine engine;
  for (std::int32_t face : {kFaceSystem, kFaceMonospace}) {
    FontHandle plain = engine.openFont(face, kStylePlain, 16);
    FontHandle underlined = engine.openFont(face, kStyleUnderlined, 16);
    std::int32_t ascent = engine.metrics(plain).ascent;
    // The space has no ink of its own, so whatever is inked in it is the underline alone.
    Bitmap space = render(engine, underlined, u' ');
    ASSERT_EQ(space.width, space.advance);
    std::vector<std::int32_t> lineRows;
    for (std::int32_t y = 0; y < space.rows; ++y) {
      std::int32_t count = 0;
      for (std::int32_t x = 0; x < space.width; ++x) count += space.at(x, y);
      EXPECT_TRUE(count == 0 || count == space.advance) << y;
      if (count > 0) lineRows.push_back(y);
    }
    // Has to stop the test here, as front() and back() on an empty vector are undefined.
    ASSERT_FALSE(lineRows.empty());
    EXPECT_GE(lineRows.front(), ascent);  // below the baseline
    // Other glyphs are the plain ones with the same rows added.
    Bitmap x = render(engine, plain, u'x');
    Bitmap ux = render(engine, underlined, u'x');
    EXPECT_EQ(ux.advance, x.advance);
    for (std::int32_t y = 0; y < x.rows; ++y)
      for (std::int32_t col = 0; col < ux.width; ++col) {
        // The line covers columns 0 to advance - 1, not the glyph's ink width, and its rows are
        // taken as one unbroken band. Outside it the underlined glyph must match the plain one
        // exactly.
        bool onLine = col < x.advance && y >= lineRows.front() && y <= lineRows.back();
        EXPECT_EQ(ux.at(col, y), x.at(col, y) || onLine) << col << "," << y;
      }
  }
}

TEST(BuiltinFonts, RightAlignedItalicTextEndsItsInkAtX) {
  BuiltinFontEngine engine;
  GlyphCache cache(engine, FontSizes{8, 10, 24});
  const std::u16string text = u"Waff";
  FontHandle italic = engine.openFont(kFaceSystem, kStyleItalic, 24);
  Bitmap f = render(engine, italic, u'f');
  // The test needs this overhang: without it, aligning by advances and aligning by ink would give
  // the same position and prove nothing.
  ASSERT_GT(f.width, f.advance);  // the italic f leans past its advance
  auto buffer = testing::filledBuffer(120, 40);
  cache.drawText(&buffer, {0, 0, 120, 40}, 0, 255, kFaceSystem, kStyleItalic, kSizeLarge, 100, 0,
                 anchor::kTop | anchor::kRight, text.data(), static_cast<std::int64_t>(text.size()));
  // Stays -1 if no black pixel was drawn, so missing text fails the check as well.
  std::int32_t right = -1;
  for (std::int32_t y = 0; y < 40; ++y)
    for (std::int32_t x = 0; x < 120; ++x)
      if (buffer.pixel(x, y) == testing::kBlack) right = std::max(right, x);
  // The anchor x is exclusive: text right-aligned at 100 has its last ink in column 99. Placed by
  // its advances alone, an f leaning out by one pixel would reach column 100.
  EXPECT_EQ(right, 99);
  auto widths = cache.measureText(kFaceSystem, kStyleItalic, kSizeLarge, text.data(), 4);
  // The extent includes the last glyph's overhang, which the sum of advances leaves out.
  EXPECT_LT(widths.advanceSum, widths.extent);
}

// Not a check: a picture of the fonts for a person to look at, written into
// the build folder.
TEST(BuiltinFonts, WritesASamplePicture) {
  const char* dir = std::getenv("TORV_SAMPLE_DIR");
  // Skipping also returns from the test, so the null pointer never reaches the path built at the
  // end.
  if (dir == nullptr) GTEST_SKIP() << "TORV_SAMPLE_DIR is not set";
  BuiltinFontEngine engine;
  GlyphCache cache(engine, FontSizes{});
  auto buffer = testing::filledBuffer(240, 320);
  // The top of the next line, not its baseline, since the text is drawn with the top anchor.
  std::int64_t y = 2;
  struct Line {
    std::int32_t face, style, pixels;
    const char16_t* text;
  };
  const Line lines[] = {
      {kFaceSystem, kStylePlain, 8, u"Small 8: The quick brown fox jumps"},
      {kFaceSystem, kStylePlain, 10, u"Medium 10: The quick brown fox"},
      {kFaceSystem, kStyleBold, 10, u"Bold 10: Grüße, ½ € ©"},
      {kFaceSystem, kStyleItalic, 13, u"Italic 13: jumps over"},
      {kFaceSystem, kStyleBold | kStyleItalic, 13, u"Bold italic: Ωμέγα"},
      {kFaceSystem, kStyleUnderlined, 13, u"Underlined: Agypq"},
      {kFaceProportional, kStylePlain, 16, u"Proportional 16"},
      {kFaceMonospace, kStylePlain, 10, u"Mono 10: {iiiWWW}"},
      {kFaceMonospace, kStyleBold, 13, u"Mono bold: x = 42;"},
      {kFaceMonospace, kStyleItalic | kStyleUnderlined, 13, u"Mono it ul: gjq"},
      {kFaceSystem, kStylePlain, 20, u"Sans 20: Кириллица"},
      {kFaceSystem, kStyleBold, 24, u"Bold 24: AVWa"},
      {kFaceSystem, kStylePlain, 13, u"Missing: \x4E00\x4E01 end"},
  };
  for (const Line& line : lines) {
    // Each size through its own cache, as the property values would give it.
    GlyphCache sized(engine, FontSizes{line.pixels, line.pixels, line.pixels});
    std::u16string text(line.text);
    sized.drawText(&buffer, {0, 0, 240, 320}, 0, 255, line.face, line.style, kSizeMedium, 2, y,
                   anchor::kTop | anchor::kLeft, text.data(), static_cast<std::int64_t>(text.size()));
    FontMetrics m = sized.fontMetrics(line.face, line.style, kSizeMedium);
    // Moves down by the line's full height and one spare pixel: the first line, at 8 pixels, takes
    // 7 + 2 + 0 + 1 = 10, so the second starts at 12.
    y += m.ascent + m.descent + m.leading + 1;
  }
  std::u16string right = u"right-aligned";
  // Right-aligned at 238 of 240 columns, which leaves the same 2-pixel margin as the lines on the
  // left.
  cache.drawText(&buffer, {0, 0, 240, 320}, colorToPixel(0x0000C0), 255, kFaceSystem, kStylePlain, kSizeMedium, 238,
                 y, anchor::kTop | anchor::kRight, right.data(), static_cast<std::int64_t>(right.size()));
  std::u16string blended = u"blended at alpha 96";
  cache.drawText(&buffer, {0, 0, 240, 320}, colorToPixel(0xC00000), 96, kFaceSystem, kStyleBold, kSizeLarge, 2,
                 y + 14, anchor::kTop | anchor::kLeft, blended.data(), static_cast<std::int64_t>(blended.size()));
  EXPECT_EQ(writePng(buffer, std::string(dir) + "/text_sample.png"), "");
}

}  // namespace
}  // namespace torv::graphics
