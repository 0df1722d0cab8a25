// The display's side of the user interface's natives: started and ended with
// the VM's display (the main loop's UI start and stop), it holds the glyph
// cache the text and Font natives measure and draw with.
#pragma once

#include <cstdint>

#include "graphics/glyph_cache.h"
#include "lcdui/natives/lcdui_objects.h"

namespace torv::lcdui {

// Creates the glyph cache (the font sizes from their properties); nothing
// when it exists.
void startDisplay();
// Closes every font of the cache and frees it.
void stopDisplay();

// The cache of the started display; raises IllegalStateException when the
// display is not started.
graphics::GlyphCache& textCache();

// The face, style and size of a Font; the default font (system, plain,
// medium) for null.
struct FontRequest {
  std::int32_t face = 0;
  std::int32_t style = 0;
  std::int32_t size = 0;
};
FontRequest fontOf(Address font);

}  // namespace torv::lcdui
