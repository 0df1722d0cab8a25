// The glyph cache and text renderer: 72 font slots, 100 glyph records and an
// 81,920-byte pool of packed 1-bit glyph rows, filled from the font engine.
// The whole cache is emptied rather than managed glyph by glyph, so a lookup
// is one 8-way hash and a short chain. Used on the VM thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/drawing_state.h"
#include "graphics/font_engine.h"
#include "graphics/font_sizes.h"
#include "graphics/image_buffer.h"

namespace torv::graphics {

class GlyphCache {
 public:
  static constexpr std::int32_t kSlotCount = 72;
  static constexpr std::int32_t kGlyphCount = 100;
  static constexpr std::int32_t kPoolBytes = 81920;
  static constexpr std::uint8_t kNone = 255;
  static constexpr std::int32_t kBuckets = 8;

  struct FontSlot {
    FontHandle font = 0;  // 0: empty slot
    std::int32_t key = 0;
    std::int32_t ascent = 0, descent = 0, leading = 0;
    std::int32_t style = 0, size = 0, face = 0;
    std::uint8_t buckets[kBuckets];
  };

  struct GlyphRecord {
    std::uint32_t offset;  // into the pool, which is larger than 64 KB
    char16_t ch;
    std::uint8_t next;
    std::uint8_t rows;
    std::uint8_t advance;
    std::uint8_t width;
  };

  struct TextExtent {
    std::int64_t extent;      // right edge of the ink, pen starting at 0
    std::int64_t advanceSum;  // the pen after the last character
  };

  // glyphCacheInit: the three blocks, all slots empty, no font selected.
  GlyphCache(FontEngine& engine, const FontSizes& sizes);
  // glyphCacheTerm: closes the font of every slot that holds one.
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  static std::int32_t fontKey(std::int32_t face, std::int32_t style, std::int32_t size) {
    return face | style | (size << 8);
  }

  // Empties every font's glyphs and the pool; the fonts stay.
  void reset();
  void selectFont(std::int32_t face, std::int32_t style, std::int32_t size);
  // A glyph of the selected font, rendered into the pool on a miss.
  const GlyphRecord& lookupGlyph(char16_t ch);
  FontMetrics fontMetrics(std::int32_t face, std::int32_t style, std::int32_t size);
  TextExtent measureText(std::int32_t face, std::int32_t style, std::int32_t size, const char16_t* chars,
                         std::int64_t n);

  // Draws chars with the anchor (already checked; VCENTER is not one) into
  // target within clip, every set bit written or blended at alpha. A null
  // target draws nothing.
  void drawText(ImageBuffer* target, const ClipRect& clip, std::uint16_t pixel, std::uint8_t alpha,
                std::int32_t face, std::int32_t style, std::int32_t size, std::int64_t x, std::int64_t y,
                std::int32_t anchor, const char16_t* chars, std::int64_t n);

  // For tests: the slots, records and pool as they are.
  const FontSlot& slot(std::int32_t i) const { return slots_[i]; }
  const GlyphRecord& record(std::int32_t i) const { return records_[i]; }
  const std::uint8_t* pool() const { return pool_.get(); }
  std::int32_t poolUsed() const { return used_; }
  std::int32_t freeHead() const { return freeHead_; }
  const FontSlot* currentSlot() const { return current_; }

 private:
  void openSlot(FontSlot& slot, std::int32_t face, std::int32_t style, std::int32_t size);
  void releaseSlot(FontSlot& slot);

  FontEngine& engine_;
  FontSizes sizes_;
  std::unique_ptr<FontSlot[]> slots_;
  std::unique_ptr<GlyphRecord[]> records_;
  std::unique_ptr<std::uint8_t[]> pool_;
  std::int32_t used_ = 0;
  std::uint8_t freeHead_ = kNone;
  FontSlot* current_ = nullptr;
  GlyphRecord empty_{};
};

}  // namespace torv::graphics
