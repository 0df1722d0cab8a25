// A font engine with made-up glyphs for the glyph cache tests: every font
// has the same box, a glyph's bits are a pattern of its character, and the
// engine records what was opened, closed and rendered.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "graphics/font_engine.h"

namespace torv::graphics::testing {

struct SyntheticGlyph {
  std::int32_t advance;
  std::int32_t width;
};

class SyntheticFontEngine : public FontEngine {
 public:
  SyntheticFontEngine(std::int32_t ascent, std::int32_t descent, SyntheticGlyph glyph = {4, 4})
      : ascent_(ascent), descent_(descent), defaultGlyph_(glyph) {}

  void setGlyph(char16_t ch, SyntheticGlyph glyph) { glyphs_[ch] = glyph; }
  SyntheticGlyph glyphOf(char16_t ch) const {
    auto it = glyphs_.find(ch);
    return it == glyphs_.end() ? defaultGlyph_ : it->second;
  }
  // Pattern of ch: a diagonal stripe whose phase depends on the character.
  static bool inked(char16_t ch, std::int32_t x, std::int32_t y) { return (x + y + ch) % 3 == 0; }
  // When set, every glyph is a solid box.
  void setSolid(bool solid) { solid_ = solid; }
  bool bitAt(char16_t ch, std::int32_t x, std::int32_t y) const { return solid_ || inked(ch, x, y); }

  FontHandle openFont(std::int32_t face, std::int32_t style, std::int32_t pixelSize) override {
    opened.push_back({face, style, pixelSize});
    return static_cast<FontHandle>(opened.size());
  }
  void closeFont(FontHandle font) override { closed.push_back(font); }
  FontMetrics metrics(FontHandle) override { return {ascent_, descent_, 1}; }
  std::int32_t renderGlyph(FontHandle, char16_t ch, std::int32_t& advance) override {
    rendered.push_back(ch);
    SyntheticGlyph g = glyphOf(ch);
    advance = g.advance;
    return g.width;
  }
  void copyGlyphBits(std::uint8_t* dest, FontHandle, char16_t ch) override {
    SyntheticGlyph g = glyphOf(ch);
    std::int32_t rowBytes = (g.width + 7) >> 3;
    std::memset(dest, 0, static_cast<std::size_t>(rowBytes) * (ascent_ + descent_));
    for (std::int32_t y = 0; y < ascent_ + descent_; ++y)
      for (std::int32_t x = 0; x < g.width; ++x)
        if (bitAt(ch, x, y)) dest[y * rowBytes + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  }

  struct Request {
    std::int32_t face, style, pixelSize;
  };
  std::vector<Request> opened;
  std::vector<FontHandle> closed;
  std::vector<char16_t> rendered;

 private:
  std::int32_t ascent_, descent_;
  SyntheticGlyph defaultGlyph_;
  std::map<char16_t, SyntheticGlyph> glyphs_;
  bool solid_ = false;
};

}  // namespace torv::graphics::testing
