/*
 * Keeps the engine and its cache together behind one static pointer, which glyphCacheInit fills
 * and glyphCacheTerm empties. A pointer from glyphCache is valid only until that term.
 */
#include "graphics/glyph_cache_service.h"

#include <memory>

#include "graphics/builtin_fonts.h"
#include "port/os_services.h"

namespace torv::graphics {

namespace {

// The engine is declared first, so it is destroyed last: the cache's destructor still closes fonts
// through it.
struct Service {
  BuiltinFontEngine engine;
  GlyphCache cache;
  explicit Service(const FontSizes& sizes) : cache(engine, sizes) {}
};

std::unique_ptr<Service>& service() {
  static std::unique_ptr<Service> instance;
  return instance;
}

}  // namespace

void glyphCacheInit() {
  if (service()) return;
  FontSizes sizes = fontSizesFrom(KRX_os_getProperty("deviceinfo.javafont.sizesmall"),
                                  KRX_os_getProperty("deviceinfo.javafont.sizemedium"),
                                  KRX_os_getProperty("deviceinfo.javafont.sizelarge"));
  service() = std::make_unique<Service>(sizes);
}

void glyphCacheTerm() { service().reset(); }

GlyphCache* glyphCache() { return service() ? &service()->cache : nullptr; }

}  // namespace torv::graphics
