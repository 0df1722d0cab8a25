/*
 * Draws short strings through a glyph cache into a small white buffer and compares the result with
 * hand-drawn pictures or with the font engine's own bit pattern. A fixture ties the three
 * together: the cache asks the synthetic engine for glyphs it does not hold yet, keeps them, and
 * paints their set bits at the pen. The engine logs its render requests, so the tests can also
 * tell which characters were looked up. Glyph sizes have to be set before a character is first
 * used, because a cached glyph is not rendered again.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/anchor.h"
#include "graphics/glyph_cache.h"
#include "graphics/tests/pixel_map.h"
#include "graphics/tests/synthetic_font.h"

namespace torv::graphics {
namespace {

using testing::art;
using testing::filledBuffer;
using testing::kBlack;
using testing::kWhite;
using testing::picture;
using testing::SyntheticFontEngine;

constexpr std::int32_t kTopLeft = anchor::kTop | anchor::kLeft;

// The cache is built from the engine, so engine must stay declared before it; members are
// destroyed in reverse, which lets the cache go while the engine still exists.
struct TextFixture {
  SyntheticFontEngine engine;
  GlyphCache cache;
  testing::OwnedBuffer buffer;
  TextFixture(std::int32_t ascent, std::int32_t descent, std::int32_t w, std::int32_t h)
      : engine(ascent, descent), cache(engine, FontSizes{}), buffer(filledBuffer(w, h)) {}
  void draw(const std::u16string& text, std::int64_t x, std::int64_t y, std::int32_t anchor, ClipRect clip,
            std::uint32_t color = 0xFF000000) {
    // The top byte of color is the alpha and the rest becomes the 565 pixel, so 0x80000000 is
    // black at alpha 128.
    cache.drawText(&buffer, clip, colorToPixel(color), static_cast<std::uint8_t>(color >> 24), 0, 0, 0, x, y, anchor,
                   text.data(), static_cast<std::int64_t>(text.size()));
  }
  // Whitens the pixels but leaves the cache filled, so later draws reuse glyphs rendered earlier.
  void clear() {
    for (std::int32_t y = 0; y < buffer.height(); ++y)
      for (std::int32_t x = 0; x < buffer.width(); ++x) buffer.setPixel(x, y, kWhite);
  }
  ClipRect all() const { return {0, 0, buffer.width(), buffer.height()}; }
};

TEST(TextDraw, GlyphsSitAtThePenAndTheAnchorsMoveTheBox) {
  // The box has 2 rows above the baseline and 1 below. For y 3, BOTTOM therefore puts its top at 3
  // - 3 = 0 and BASELINE at 3 - 2 = 1.
  TextFixture f(2, 1, 8, 4);
  f.engine.setSolid(true);
  f.engine.setGlyph(u'a', {3, 2});
  struct Case {
    std::int64_t x, y;
    std::int32_t anchor;
    std::string expected;
  };
  const Case cases[] = {
      {1, 0, kTopLeft, picture({".##.##..", ".##.##..", ".##.##..", "........"})},
      {1, 3, anchor::kBottom | anchor::kLeft, picture({".##.##..", ".##.##..", ".##.##..", "........"})},
      {1, 3, anchor::kBaseline | anchor::kLeft, picture({"........", ".##.##..", ".##.##..", ".##.##.."})},
      // The ink of "aa" spans 5 pixels: RIGHT ends it at x, HCENTER moves it by 2.
      {6, 0, anchor::kTop | anchor::kRight, picture({".##.##..", ".##.##..", ".##.##..", "........"})},
      {4, 0, anchor::kTop | anchor::kHCenter, picture({"..##.##.", "..##.##.", "..##.##.", "........"})},
  };
  for (const Case& c : cases) {
    f.clear();
    f.draw(u"aa", c.x, c.y, c.anchor, f.all());
    EXPECT_EQ(art(f.buffer), c.expected) << c.anchor;
  }
}

TEST(TextDraw, RightEndsTheInkOfALeaningGlyphAtX) {
  TextFixture f(3, 0, 16, 3);
  f.engine.setSolid(true);
  f.engine.setGlyph(u'I', {3, 5});  // two columns of overhang
  // The ink is 3 + 5 = 8 columns wide, so it starts at 12 - 8 = 4 and ends in column 11. Placing
  // by the advance sum of 6 would run it on to column 13.
  f.draw(u"II", 12, 0, anchor::kTop | anchor::kRight, f.all());
  EXPECT_EQ(art(f.buffer), picture({"....########....", "....########....", "....########...."}));
  EXPECT_EQ(f.cache.measureText(0, 0, 0, u"II", 2).advanceSum, 6);  // stringWidth counts advances
}

TEST(TextDraw, ClipCutsGlyphsAndThePenStopsAtTheRightEdge) {
  TextFixture f(3, 0, 10, 3);
  f.engine.setSolid(true);
  f.engine.setGlyph(u'a', {3, 3});
  // From pen -1 'a' inks columns -1 to 1, of which the clip keeps 1; 'b' starts at 2 and loses
  // column 5. The pen then stands at 2 + 3 = 5.
  f.engine.setGlyph(u'b', {3, 4});
  // Clip x 1..5, y 1..3: the second glyph is cut, after it the pen is at the
  // clip's right edge and the rest is never looked up.
  f.draw(u"abcd", -1, 0, kTopLeft, {1, 1, 5, 3});
  EXPECT_EQ(art(f.buffer), picture({"..........", ".####.....", ".####....."}));
  EXPECT_EQ(f.engine.rendered, (std::vector<char16_t>{u'a', u'b'}));
}

TEST(TextDraw, TranslucentTextBlendsItsSetBits) {
  TextFixture f(1, 0, 4, 1);
  f.engine.setSolid(true);
  f.engine.setGlyph(u'a', {3, 2});
  f.draw(u"a", 1, 0, kTopLeft, f.all(), 0x80000000);
  EXPECT_EQ(f.buffer.pixel(0, 0), kWhite);
  EXPECT_EQ(f.buffer.pixel(1, 0), 0x7BEF);
  EXPECT_EQ(f.buffer.pixel(2, 0), 0x7BEF);
  EXPECT_EQ(f.buffer.pixel(3, 0), kWhite);
}

TEST(TextDraw, AnEmptyClipANullTargetAndEmptyTextDrawNothing) {
  TextFixture f(2, 0, 4, 2);
  f.engine.setSolid(true);
  // Left and right are both 2, so this clip holds no column.
  f.draw(u"a", 0, 0, kTopLeft, {2, 0, 2, 2});
  f.draw(u"", 0, 0, kTopLeft, f.all());
  f.draw(u"a", 100, -100, kTopLeft, f.all());
  f.cache.drawText(nullptr, f.all(), 0, 255, 0, 0, 0, 0, 0, kTopLeft, u"a", 1);
  EXPECT_EQ(testing::countPixels(f.buffer, kWhite), 8);
}

TEST(TextDraw, GlyphsStoredPast64KilobytesDrawTheirOwnBits) {
  // 60 rows of 12 bytes: the last of 100 glyphs starts at 71,280.
  TextFixture f(50, 10, 100, 60);
  f.engine.setGlyph(u'a', {96, 96});
  for (char16_t ch = 0; ch < 100; ++ch) {
    f.engine.setGlyph(static_cast<char16_t>(u'\x100' + ch), {96, 96});
    // lookupGlyph takes just a character, so the font must be selected first; 0, 0, 0 is also what
    // draw() passes, so the later draws find these glyphs.
    f.cache.selectFont(0, 0, 0);
    f.cache.lookupGlyph(static_cast<char16_t>(u'\x100' + ch));
  }
  ASSERT_GT(f.cache.lookupGlyph(u'\x163').offset, 65536u);
  for (char16_t ch : {u'\x15D', u'\x160', u'\x163'}) {
    f.clear();
    std::u16string text(1, ch);
    f.draw(text, 0, 0, kTopLeft, f.all());
    // The glyphs stay striped here, since solid boxes would look alike wherever their bits were
    // read from.
    std::int32_t wrong = 0;
    for (std::int32_t y = 0; y < 60; ++y)
      for (std::int32_t x = 0; x < 96; ++x)
        wrong += (f.buffer.pixel(x, y) == kBlack) != SyntheticFontEngine::inked(ch, x, y);
    EXPECT_EQ(wrong, 0) << static_cast<int>(ch);
  }
  EXPECT_EQ(f.engine.rendered.size(), 100u);  // drawn from the cache
}

}  // namespace
}  // namespace torv::graphics
