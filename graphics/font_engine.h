// The font engine behind the glyph cache (and, later, the native controls):
// opens a font of a MIDP face and style at a pixel size and renders its
// glyphs as 1-bit rows.
#pragma once

#include <cstdint>

namespace torv::graphics {

// MIDP font constants.
namespace midpfont {
inline constexpr std::int32_t kFaceSystem = 0;
inline constexpr std::int32_t kFaceMonospace = 32;
inline constexpr std::int32_t kFaceProportional = 64;
inline constexpr std::int32_t kStylePlain = 0;
inline constexpr std::int32_t kStyleBold = 1;
inline constexpr std::int32_t kStyleItalic = 2;
inline constexpr std::int32_t kStyleUnderlined = 4;
inline constexpr std::int32_t kSizeMedium = 0;
inline constexpr std::int32_t kSizeSmall = 8;
inline constexpr std::int32_t kSizeLarge = 16;
}  // namespace midpfont

// An open font; 0 is never a font.
using FontHandle = std::uintptr_t;

struct FontMetrics {
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::int32_t leading = 0;  // external leading
};

class FontEngine {
 public:
  virtual ~FontEngine() = default;

  // Opens the font closest to the request; it always gives a font. A pixel
  // size of 0 asks for the default size; a negative one is a character height.
  virtual FontHandle openFont(std::int32_t face, std::int32_t style, std::int32_t pixelSize) = 0;
  virtual void closeFont(FontHandle font) = 0;
  virtual FontMetrics metrics(FontHandle font) = 0;

  // Renders ch: returns the glyph's bitmap width (its ink from the pen, or
  // the advance when it has no ink) and stores the pen advance. The glyph has
  // ascent + descent rows.
  virtual std::int32_t renderGlyph(FontHandle font, char16_t ch, std::int32_t& advance) = 0;
  // Copies the rows of ch, (width + 7) >> 3 bytes each, most significant bit
  // leftmost, to dest.
  virtual void copyGlyphBits(std::uint8_t* dest, FontHandle font, char16_t ch) = 0;
};

}  // namespace torv::graphics
