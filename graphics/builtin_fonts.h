// The font engine over the built-in font data (graphics/font_data_format.h):
// Liberation Sans for the system and proportional faces, Liberation Mono for
// the monospace face, four styles each, at fixed pixel sizes. A request takes
// the nearest size; underlining is added to the glyphs from the face's
// underline metrics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/font_data.h"
#include "graphics/font_data_format.h"
#include "graphics/font_engine.h"

namespace torv::graphics {

class BuiltinFontEngine : public FontEngine {
 public:
  // Data that fails its checks leaves an engine whose one font is empty.
  BuiltinFontEngine(const std::uint8_t* data, std::size_t size);
  explicit BuiltinFontEngine(FontData data = builtinFontData()) : BuiltinFontEngine(data.bytes, data.size) {}

  FontHandle openFont(std::int32_t face, std::int32_t style, std::int32_t pixelSize) override;
  void closeFont(FontHandle) override {}
  FontMetrics metrics(FontHandle font) override;
  std::int32_t renderGlyph(FontHandle font, char16_t ch, std::int32_t& advance) override;
  void copyGlyphBits(std::uint8_t* dest, FontHandle font, char16_t ch) override;

  // The pixel size a request is served with (0: the default, 10).
  std::int32_t servedPixelSize(FontHandle font) const;

 private:
  const fontdata::FontRecord* record(FontHandle font) const;
  bool validRecord(const fontdata::FontRecord& r) const;
  const fontdata::GlyphEntry* glyphEntry(const fontdata::FontRecord& r, char16_t ch) const;

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::uint32_t fontCount_ = 0;
  // The last rendered glyph, kept for copyGlyphBits.
  FontHandle lastFont_ = 0;
  char16_t lastChar_ = 0;
  std::vector<std::uint8_t> bits_;
};

}  // namespace torv::graphics
