/*
 * Ties the display's life to that of the glyph cache and turns a Font object into plain numbers.
 * The cache is looked up on each use and not kept here, so startDisplay must run before textCache.
 */
#include "lcdui/natives/display_service.h"

#include "core/natives/native_services.h"
#include "graphics/glyph_cache_service.h"
#include "image_layout.h"

namespace torv::lcdui {

namespace L = torv::layout;

void startDisplay() { graphics::glyphCacheInit(); }

void stopDisplay() { graphics::glyphCacheTerm(); }

graphics::GlyphCache& textCache() {
  graphics::GlyphCache* cache = graphics::glyphCache();
  // The throw does not return, so cache is not null below.
  if (cache == nullptr) Torv_ThrowNewMessage("java/lang/IllegalStateException", "the display is not started");
  return *cache;
}

FontRequest fontOf(Address font) {
  FontRequest request;
  if (font == 0) return request;
  request.face = intField(font, L::kFontFace);
  request.style = intField(font, L::kFontStyle);
  request.size = intField(font, L::kFontSize);
  return request;
}

}  // namespace torv::lcdui
