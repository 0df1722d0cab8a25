// The built-in font data, linked in from the file the font generator writes
// at build time (library torv_graphics_fonts).
#pragma once

#include <cstddef>
#include <cstdint>

namespace torv::graphics {

struct FontData {
  const std::uint8_t* bytes;
  std::size_t size;
};

FontData builtinFontData();

}  // namespace torv::graphics
