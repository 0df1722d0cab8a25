#include "graphics/font_data.h"

// Symbols of the assembled data file (font_data.S).
extern "C" const std::uint8_t torv_builtin_font_data[];
extern "C" const std::uint8_t torv_builtin_font_data_end[];

namespace torv::graphics {

FontData builtinFontData() {
  return {torv_builtin_font_data, static_cast<std::size_t>(torv_builtin_font_data_end - torv_builtin_font_data)};
}

}  // namespace torv::graphics
