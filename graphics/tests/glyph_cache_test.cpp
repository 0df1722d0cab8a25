/*
 * Drives the glyph cache through a synthetic font engine that records what it opens, renders and
 * closes, so hits and evictions can be read from the engine's lists. The tests pin down the
 * cache's limits and what happens at each: a new font beyond 72 takes the place of the oldest,
 * while a lack of glyph records or pool bytes empties all glyphs. The rest cover text measuring,
 * the built-in engine on unusable data, sizes from properties and range checks. An engine is
 * declared before its cache, since the cache closes its fonts when destroyed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "graphics/builtin_fonts.h"
#include "graphics/glyph_cache.h"
#include "graphics/text_range.h"
#include "graphics/tests/synthetic_font.h"

namespace torv::graphics {
namespace {

using testing::SyntheticFontEngine;
using testing::SyntheticGlyph;

constexpr std::int32_t kSans = midpfont::kFaceSystem;

// Walks the free list from freeHead along next; records holding a glyph are not on it.
std::int32_t freeCount(const GlyphCache& cache) {
  std::int32_t count = 0;
  for (std::int32_t i = cache.freeHead(); i != GlyphCache::kNone; i = cache.record(i).next) ++count;
  return count;
}

TEST(GlyphCache, The73rdFontRecyclesTheOldestAndAHitKeepsItsSlot) {
  SyntheticFontEngine engine(8, 2);
  GlyphCache cache(engine, FontSizes{});
  // Fonts differ by the size value; a glyph of the first one is cached.
  cache.selectFont(kSans, 0, 100);
  cache.lookupGlyph(u'a');
  cache.lookupGlyph(u'b');
  // These 71 fonts fill the 72 slots. A new font enters at slot 0 and pushes the others back, so
  // the first one ends in slot 71.
  for (std::int32_t size = 101; size < 172; ++size) cache.selectFont(kSans, 0, size);
  EXPECT_EQ(engine.opened.size(), 72u);
  EXPECT_EQ(cache.slot(71).key, GlyphCache::fontKey(kSans, 0, 100));
  EXPECT_EQ(cache.slot(0).key, GlyphCache::fontKey(kSans, 0, 171));

  // Using the first font again opens nothing and moves nothing.
  cache.selectFont(kSans, 0, 100);
  EXPECT_EQ(engine.opened.size(), 72u);
  EXPECT_EQ(cache.currentSlot(), &cache.slot(71));
  EXPECT_EQ(cache.slot(71).key, GlyphCache::fontKey(kSans, 0, 100));

  // The 73rd font takes the first font's place although it was used last.
  std::int32_t freeBefore = freeCount(cache);
  cache.selectFont(kSans, 0, 172);
  ASSERT_EQ(engine.closed.size(), 1u);
  EXPECT_EQ(engine.closed[0], FontHandle{1});
  EXPECT_EQ(cache.slot(0).key, GlyphCache::fontKey(kSans, 0, 172));
  EXPECT_EQ(cache.slot(71).key, GlyphCache::fontKey(kSans, 0, 101));
  EXPECT_EQ(freeCount(cache), freeBefore + 2);  // its glyph records are free again
  for (std::int32_t i = 0; i < GlyphCache::kSlotCount; ++i)
    EXPECT_NE(cache.slot(i).key, GlyphCache::fontKey(kSans, 0, 100)) << i;
}

TEST(GlyphCache, MetricsComeFromTheEngineAndSizesMapToPixels) {
  SyntheticFontEngine engine(9, 3);
  GlyphCache cache(engine, FontSizes{7, 11, 15});
  FontMetrics m = cache.fontMetrics(midpfont::kFaceMonospace, midpfont::kStyleBold, midpfont::kSizeLarge);
  EXPECT_EQ(m.ascent, 9);
  EXPECT_EQ(m.descent, 3);
  EXPECT_EQ(m.leading, 1);
  cache.fontMetrics(kSans, 0, midpfont::kSizeSmall);
  cache.fontMetrics(kSans, 0, midpfont::kSizeMedium);
  ASSERT_EQ(engine.opened.size(), 3u);
  EXPECT_EQ(engine.opened[0].face, midpfont::kFaceMonospace);
  EXPECT_EQ(engine.opened[0].style, midpfont::kStyleBold);
  EXPECT_EQ(engine.opened[0].pixelSize, 15);
  EXPECT_EQ(engine.opened[1].pixelSize, 7);
  EXPECT_EQ(engine.opened[2].pixelSize, 11);
}

TEST(GlyphCache, The101stGlyphEmptiesTheCacheAndStartsAtTheFrontOfThePool) {
  SyntheticFontEngine engine(8, 2, {5, 9});  // 10 rows of 2 bytes
  GlyphCache cache(engine, FontSizes{});
  cache.selectFont(kSans, 0, 0);
  for (char16_t ch = 0; ch < 100; ++ch) {
    const auto& g = cache.lookupGlyph(ch);
    EXPECT_EQ(g.offset, ch * 20u);
  }
  EXPECT_EQ(cache.freeHead(), GlyphCache::kNone);
  EXPECT_EQ(cache.poolUsed(), 2000);
  // Hits render nothing.
  cache.lookupGlyph(u'\x05');
  EXPECT_EQ(engine.rendered.size(), 100u);

  // 0x200 lies outside the characters 0 to 99 used so far, so this is a miss with no free record:
  // all 100 are given back and one is taken, which leaves 99.
  const auto& g = cache.lookupGlyph(u'\x200');
  EXPECT_EQ(g.offset, 0u);
  EXPECT_EQ(cache.poolUsed(), 20);
  EXPECT_EQ(freeCount(cache), 99);
  // Earlier glyphs are gone and come back from the engine.
  cache.lookupGlyph(u'\x05');
  EXPECT_EQ(engine.rendered.size(), 102u);
}

TEST(GlyphCache, AFullPoolEmptiesTheCacheBeforeTheGlyphThatDoesNotFit) {
  SyntheticFontEngine engine(200, 55, {250, 250});  // 255 rows of 32 bytes
  GlyphCache cache(engine, FontSizes{});
  cache.selectFont(kSans, 0, 0);
  std::int32_t bytes = 255 * 32;
  // Caches as many 8160-byte glyphs as fit whole. The count must not exceed 100, or the records
  // would run out before the pool, and u'x' (120) has to be a new character.
  for (char16_t ch = 0; ch < GlyphCache::kPoolBytes / bytes; ++ch) cache.lookupGlyph(ch);
  EXPECT_EQ(cache.poolUsed(), (GlyphCache::kPoolBytes / bytes) * bytes);
  EXPECT_EQ(cache.lookupGlyph(u'x').offset, 0u);
  EXPECT_EQ(cache.poolUsed(), bytes);
}

TEST(GlyphCache, EmptyTextMeasuresZeroAndWidthsCountAdvancesButExtentsCountInk) {
  SyntheticFontEngine engine(8, 2, {4, 3});
  engine.setGlyph(u'I', {4, 6});  // leans past its advance
  GlyphCache cache(engine, FontSizes{});
  auto none = cache.measureText(kSans, 0, 0, u"", 0);
  EXPECT_EQ(none.extent, 0);
  EXPECT_EQ(none.advanceSum, 0);
  auto some = cache.measureText(kSans, 0, 0, u"aIa", 3);
  EXPECT_EQ(some.advanceSum, 12);
  EXPECT_EQ(some.extent, 11);
  auto leaning = cache.measureText(kSans, 0, 0, u"aI", 2);
  EXPECT_EQ(leaning.advanceSum, 8);
  EXPECT_EQ(leaning.extent, 10);
}

TEST(GlyphCache, TermClosesEveryFontEvenPastAnEmptySlot) {
  SyntheticFontEngine engine(8, 2);
  {
    GlyphCache cache(engine, FontSizes{});
    // The inner scope destroys the cache while the engine lives on to be inspected. The multiset
    // ignores the order of closing but would show a font closed twice.
    for (std::int32_t size = 0; size < 3; ++size) cache.selectFont(kSans, 0, size);
  }
  std::multiset<FontHandle> closed(engine.closed.begin(), engine.closed.end());
  EXPECT_EQ(closed, (std::multiset<FontHandle>{1, 2, 3}));
}

TEST(BuiltinFontEngine, OpeningAlwaysGivesAFontEvenWithoutUsableData) {
  const std::uint8_t junk[16] = {1, 2, 3};
  BuiltinFontEngine engine(junk, sizeof junk);
  FontHandle font = engine.openFont(kSans, 0, 10);
  EXPECT_NE(font, FontHandle{0});
  // Starts at -1 to show that renderGlyph writes the 0 itself.
  std::int32_t advance = -1;
  EXPECT_EQ(engine.renderGlyph(font, u'A', advance), 0);
  EXPECT_EQ(advance, 0);
  // The cache finds such a font again instead of opening it over and over.
  GlyphCache cache(engine, FontSizes{});
  cache.selectFont(kSans, 0, 0);
  cache.selectFont(kSans, 1, 0);
  // The plain font stays in slot 1; opening it anew would have put it in slot 0.
  cache.selectFont(kSans, 0, 0);
  EXPECT_EQ(cache.slot(1).key, GlyphCache::fontKey(kSans, 0, 0));
  EXPECT_EQ(cache.measureText(kSans, 0, 0, u"abc", 3).advanceSum, 0);
}

TEST(FontSizes, PropertiesOutside0To72AndEmptyOnesFallBack) {
  struct Case {
    const char* value;
    std::int32_t expected;
  };
  // 0 is in range and passes through, even when it comes from text without leading digits; null,
  // empty and out-of-range values take the fallback 8. Digits before other text count, so 12px
  // gives 12.
  const Case cases[] = {{nullptr, 8}, {"", 8},  {"100", 8}, {"-3", 8}, {"0", 0},
                        {"72", 72},   {"73", 8}, {"12px", 12}, {"abc", 0}, {"99999999999999999999", 8}};
  for (const Case& c : cases) EXPECT_EQ(fontSizeFromProperty(c.value, 8), c.expected) << (c.value ? c.value : "null");
  FontSizes sizes = fontSizesFrom("100", nullptr, "20");
  EXPECT_EQ(sizes.pixelsFor(midpfont::kSizeSmall), 8);
  EXPECT_EQ(sizes.pixelsFor(midpfont::kSizeMedium), 10);
  EXPECT_EQ(sizes.pixelsFor(midpfont::kSizeLarge), 20);
  EXPECT_EQ(sizes.pixelsFor(3), 10);
}

}  // namespace
}  // namespace torv::graphics

namespace torv::graphics {
namespace {

TEST(TextRange, OffsetAndLengthMustLieWithinTheText) {
  struct Case {
    std::int64_t size;
    std::int32_t offset, length;
    bool within;
  };
  // An offset equal to the size is within the text when the length is 0. The INT32_MAX rows catch
  // a sum taken in 32 bits: 1 + INT32_MAX could wrap to a negative number and seem to fit.
  const Case cases[] = {
      {5, 0, 5, true},  {5, 5, 0, true},   {0, 0, 0, true},          {5, 2, 3, true},
      {5, -1, 1, false}, {5, 6, 0, false}, {5, 0, -1, false},        {5, 0, 6, false},
      {5, 3, 3, false}, {5, 1, INT32_MAX, false}, {5, INT32_MAX, INT32_MAX, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(textRangeWithin(c.size, c.offset, c.length), c.within) << c.size << " " << c.offset << " " << c.length;
}

}  // namespace
}  // namespace torv::graphics
