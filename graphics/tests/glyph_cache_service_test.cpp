/*
 * Takes the shared glyph cache through its life: none before init, one after it, the same one
 * after a second init, none after term. The properties have to be set before init, because the
 * cache gets its pixel sizes from them there.
 */
#include <gtest/gtest.h>

#include "graphics/glyph_cache_service.h"
#include "port/os_services.h"

namespace torv::graphics {
namespace {

using namespace midpfont;

TEST(GlyphCacheService, SizesComeFromThePropertiesAtStart) {
  KRX_os_setProperty("deviceinfo.javafont.sizesmall", "100");  // out of range: 8
  KRX_os_setProperty("deviceinfo.javafont.sizemedium", "0");   // the engine's default, 10
  KRX_os_setProperty("deviceinfo.javafont.sizelarge", "20");
  ASSERT_EQ(glyphCache(), nullptr);
  glyphCacheInit();
  GlyphCache* cache = glyphCache();
  ASSERT_NE(cache, nullptr);
  glyphCacheInit();
  EXPECT_EQ(glyphCache(), cache);
  struct Case {
    std::int32_t size, ascent, descent;
  };
  // Liberation Sans at 8, 10 and 20 pixels.
  for (Case c : {Case{kSizeSmall, 7, 2}, Case{kSizeMedium, 9, 2}, Case{kSizeLarge, 18, 4}}) {
    FontMetrics m = cache->fontMetrics(kFaceSystem, kStylePlain, c.size);
    EXPECT_EQ(m.ascent, c.ascent) << c.size;
    EXPECT_EQ(m.descent, c.descent) << c.size;
  }
  glyphCacheTerm();
  EXPECT_EQ(glyphCache(), nullptr);
  // Term must also cope with there being no cache left.
  glyphCacheTerm();
}

}  // namespace
}  // namespace torv::graphics
