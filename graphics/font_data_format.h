// The layout of the built-in font data: written by the host font generator,
// read in place by the built-in font engine. All fields little-endian.
//
//   FontDataHeader
//   FontRecord[fontCount]
//   then, at the offsets the records name: sorted UTF-16 characters,
//   GlyphEntry arrays and glyph bits.
//
// Glyph bits are ascent + descent rows of (width + 7) >> 3 bytes, most
// significant bit leftmost, pen at column 0 and the baseline under row
// ascent - 1, as the text renderer draws them.
#pragma once

#include <cstdint>

namespace torv::graphics::fontdata {

inline constexpr std::uint32_t kMagic = 0x4E465654u;  // "TVFN"

enum Family : std::uint8_t { kSans = 0, kMono = 1 };
// Style bits of a record: the MIDP bold and italic bits.
inline constexpr std::uint8_t kBold = 1;
inline constexpr std::uint8_t kItalic = 2;

struct FontDataHeader {
  std::uint32_t magic;
  std::uint32_t fontCount;
};

struct FontRecord {
  std::uint8_t family;
  std::uint8_t style;
  std::uint8_t pixelSize;
  std::uint8_t reserved;
  std::int16_t ascent;
  std::int16_t descent;
  std::int16_t leading;
  std::int16_t underlineTop;        // first underline row, from the top of the glyph box
  std::int16_t underlineThickness;  // rows, at least 1
  std::uint16_t reserved2;
  std::uint32_t charCount;
  std::uint32_t charsOffset;   // charCount sorted std::uint16_t
  std::uint32_t glyphsOffset;  // charCount GlyphEntry, in the order of the characters
  std::uint32_t defaultGlyph;  // offset of the GlyphEntry of characters the font lacks
};

struct GlyphEntry {
  std::uint32_t bitsOffset;
  std::uint8_t advance;
  std::uint8_t width;  // ink width from the pen; the advance when nothing is inked
  std::uint16_t reserved;
};

static_assert(sizeof(FontDataHeader) == 8);
static_assert(sizeof(FontRecord) == 32);
static_assert(sizeof(GlyphEntry) == 8);

}  // namespace torv::graphics::fontdata
