/*
 * Serves glyph bitmaps straight from a packed font blob that is checked once, at construction, and
 * then read in place, so the blob must outlive the engine. Opening a font picks a record by
 * family, style and nearest size, and the handle leads back to that record on each later call.
 * Rendering leaves its bitmap in a one-glyph cache, which the copy step hands out, so calls on one
 * engine share state.
 */
#include "graphics/builtin_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace torv::graphics {

namespace {

using fontdata::FontRecord;
using fontdata::GlyphEntry;

// A handle is the record's index + 1, with the underline in bit 16; the
// empty font of unusable data is its own handle.
constexpr FontHandle kUnderlined = FontHandle{1} << 16;
constexpr FontHandle kIndexMask = kUnderlined - 1;
// This is 0xFFFF, and the constructor demands fewer records than that, so no record's handle can
// equal it and record() answers null for it.
constexpr FontHandle kEmptyFont = kIndexMask;
constexpr std::int32_t kDefaultPixelSize = 10;
constexpr std::int32_t kLargestRequest = 500;

template <typename T>
const T* at(const std::uint8_t* data, std::uint32_t offset) {
  return reinterpret_cast<const T*>(data + offset);
}

// Subtracting after the first test, instead of adding offset and length, keeps a huge length from
// wrapping round.
bool fits(std::size_t size, std::uint64_t offset, std::uint64_t length) { return offset <= size && length <= size - offset; }

}  // namespace

BuiltinFontEngine::BuiltinFontEngine(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
  fontdata::FontDataHeader header{};
  // Records are read in place through at(), hence the demand for 4-byte alignment.
  if (data == nullptr || size < sizeof header || reinterpret_cast<std::uintptr_t>(data) % 4 != 0) return;
  std::memcpy(&header, data, sizeof header);
  if (header.magic != fontdata::kMagic || header.fontCount >= kEmptyFont ||
      !fits(size, sizeof header, std::uint64_t{header.fontCount} * sizeof(FontRecord)))
    return;
  for (std::uint32_t i = 0; i < header.fontCount; ++i)
    if (!validRecord(*at<FontRecord>(data, static_cast<std::uint32_t>(sizeof header + i * sizeof(FontRecord))))) return;
  // Set only after each record has passed; any earlier return leaves the count 0, and every handle
  // then resolves to no record.
  fontCount_ = header.fontCount;
}

// The glyph table holds one entry more than the character table, the default glyph last. Keeping
// the underline within ascent + descent keeps renderGlyph's underline loop inside the bitmap's
// rows. Bitmap offsets are checked later, per glyph.
bool BuiltinFontEngine::validRecord(const FontRecord& r) const {
  return r.ascent >= 0 && r.descent >= 0 && r.charsOffset % 4 == 0 && r.glyphsOffset % 4 == 0 &&
         r.defaultGlyph == r.glyphsOffset + std::uint64_t{r.charCount} * sizeof(GlyphEntry) &&
         fits(size_, r.charsOffset, std::uint64_t{r.charCount} * 2) &&
         fits(size_, r.glyphsOffset, (std::uint64_t{r.charCount} + 1) * sizeof(GlyphEntry)) &&
         r.underlineThickness >= 1 && r.underlineTop >= 0 && r.underlineTop + r.underlineThickness <= r.ascent + r.descent;
}

const FontRecord* BuiltinFontEngine::record(FontHandle font) const {
  FontHandle index = font & kIndexMask;
  if (index == 0 || index > fontCount_) return nullptr;
  return at<FontRecord>(data_, static_cast<std::uint32_t>(sizeof(fontdata::FontDataHeader) + (index - 1) * sizeof(FontRecord)));
}

FontHandle BuiltinFontEngine::openFont(std::int32_t face, std::int32_t style, std::int32_t pixelSize) {
  std::uint8_t family = face == midpfont::kFaceMonospace ? fontdata::kMono : fontdata::kSans;
  std::uint8_t styleBits = static_cast<std::uint8_t>(style & (fontdata::kBold | fontdata::kItalic));
  // A negative size counts by its magnitude: -12 asks for 12, 900 is cut to 500.
  std::int64_t wanted = pixelSize == 0 ? kDefaultPixelSize : std::min<std::int64_t>(std::llabs(pixelSize), kLargestRequest);
  FontHandle best = kEmptyFont;
  std::int64_t bestDistance = 0;
  for (FontHandle i = 1; i <= fontCount_; ++i) {
    const FontRecord* r = record(i);
    if (r->family != family || r->style != styleBits) continue;
    std::int64_t distance = std::llabs(std::int64_t{r->pixelSize} - wanted);
    // Records are in ascending sizes, so a tie keeps the smaller one.
    if (best == kEmptyFont || distance < bestDistance) best = i, bestDistance = distance;
  }
  // The empty font stays unmarked, so it remains equal to kEmptyFont.
  if (best != kEmptyFont && (style & midpfont::kStyleUnderlined) != 0) best |= kUnderlined;
  return best;
}

FontMetrics BuiltinFontEngine::metrics(FontHandle font) {
  const FontRecord* r = record(font);
  if (r == nullptr) return {};
  return {r->ascent, r->descent, r->leading};
}

std::int32_t BuiltinFontEngine::servedPixelSize(FontHandle font) const {
  const FontRecord* r = record(font);
  return r == nullptr ? 0 : r->pixelSize;
}

const GlyphEntry* BuiltinFontEngine::glyphEntry(const FontRecord& r, char16_t ch) const {
  const auto* chars = at<std::uint16_t>(data_, r.charsOffset);
  const std::uint16_t* end = chars + r.charCount;
  // The binary search relies on the record's characters being in ascending order.
  const std::uint16_t* found = std::lower_bound(chars, end, static_cast<std::uint16_t>(ch));
  std::uint32_t offset = found != end && *found == ch
                             ? r.glyphsOffset + static_cast<std::uint32_t>(found - chars) * sizeof(GlyphEntry)
                             : r.defaultGlyph;
  return at<GlyphEntry>(data_, offset);
}

std::int32_t BuiltinFontEngine::renderGlyph(FontHandle font, char16_t ch, std::int32_t& advance) {
  // The cache key is set before anything can fail, so a failed glyph is remembered as empty bits
  // and copyGlyphBits writes nothing for it.
  lastFont_ = font;
  lastChar_ = ch;
  bits_.clear();
  advance = 0;
  const FontRecord* r = record(font);
  if (r == nullptr) return 0;
  const GlyphEntry* g = glyphEntry(*r, ch);
  std::int32_t rows = r->ascent + r->descent;
  std::int32_t inkBytes = (g->width + 7) >> 3;
  if (!fits(size_, g->bitsOffset, std::uint64_t(rows) * inkBytes)) return 0;
  advance = g->advance;
  bool underlined = (font & kUnderlined) != 0;
  // An underline spans the whole advance, so the bitmap may need wider rows than the stored ink:
  // width 5 with advance 9 turns 1-byte rows into 2-byte rows, which is why rows are copied
  // singly.
  std::int32_t width = underlined ? std::max<std::int32_t>(g->width, g->advance) : g->width;
  std::int32_t rowBytes = (width + 7) >> 3;
  bits_.assign(static_cast<std::size_t>(rows) * rowBytes, 0);
  const std::uint8_t* src = data_ + g->bitsOffset;
  for (std::int32_t y = 0; y < rows; ++y) std::memcpy(&bits_[y * rowBytes], src + y * inkBytes, inkBytes);
  if (underlined) {
    for (std::int32_t y = r->underlineTop; y < r->underlineTop + r->underlineThickness; ++y)
      for (std::int32_t x = 0; x < g->advance; ++x) bits_[y * rowBytes + (x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  }
  return width;
}

void BuiltinFontEngine::copyGlyphBits(std::uint8_t* dest, FontHandle font, char16_t ch) {
  // Renders again only when another glyph was rendered since; dest must have room for all rows at
  // the rendered width, rounded up to whole bytes.
  if (lastFont_ != font || lastChar_ != ch) {
    std::int32_t advance;
    renderGlyph(font, ch, advance);
  }
  if (!bits_.empty()) std::memcpy(dest, bits_.data(), bits_.size());
}

}  // namespace torv::graphics
