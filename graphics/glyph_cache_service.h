// The VM's one glyph cache over the built-in fonts: started with the display
// (after the size properties are set) and ended with it.
#pragma once

#include "graphics/glyph_cache.h"

namespace torv::graphics {

// Creates the cache with the pixel sizes of "deviceinfo.javafont.sizesmall",
// "...sizemedium" and "...sizelarge"; nothing when it exists.
void glyphCacheInit();
// Closes its fonts and frees it; nothing when there is none.
void glyphCacheTerm();
// The cache between the two, else null.
GlyphCache* glyphCache();

}  // namespace torv::graphics
