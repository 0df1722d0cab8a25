/*
 * Turns characters into cached glyph records and measures text with them. selectFont finds or
 * opens the slot of a font and makes it current; lookupGlyph then searches that slot's hash chains
 * and, on a miss, has the engine render into the shared pool. Records are linked by index, either
 * in one bucket chain or in the free list. When records or pool bytes run out, reset drops the
 * glyphs of every font at once, so a record reference must not be kept across another lookup.
 */
#include "graphics/glyph_cache.h"

#include <algorithm>
#include <cstring>

namespace torv::graphics {

namespace {
constexpr std::int32_t kMaxGlyphSide = 255;  // rows, width and advance are bytes

// Folds the four hex digits together and keeps three bits: 'A' (0x41) gives 0x41 ^ 0x04 = 0x45,
// bucket 5.
std::int32_t bucketOf(char16_t ch) { return (ch ^ (ch >> 8) ^ (ch >> 12) ^ (ch >> 4)) & 7; }
}  // namespace

GlyphCache::GlyphCache(FontEngine& engine, const FontSizes& sizes)
    : engine_(engine),
      sizes_(sizes),
      slots_(new FontSlot[kSlotCount]),
      records_(new GlyphRecord[kGlyphCount]),
      pool_(new std::uint8_t[kPoolBytes]) {
  // Needed before any lookup: it builds the free list and marks the buckets empty, which FontSlot
  // itself does not initialise.
  reset();
}

GlyphCache::~GlyphCache() {
  // Every slot with a font, not only those up to the first empty one.
  for (std::int32_t i = 0; i < kSlotCount; ++i)
    if (slots_[i].font != 0) engine_.closeFont(slots_[i].font);
}

// Links each record to the one below it, so the free list runs 99, 98, ... 0. The slots keep their
// fonts and current_ stays valid, which lets lookupGlyph call this in the middle of a text.
void GlyphCache::reset() {
  for (std::int32_t i = 0; i < kGlyphCount; ++i) {
    records_[i] = GlyphRecord{};
    records_[i].next = i == 0 ? kNone : static_cast<std::uint8_t>(i - 1);
  }
  freeHead_ = kGlyphCount - 1;
  used_ = 0;
  std::memset(pool_.get(), 0, kPoolBytes);
  for (std::int32_t i = 0; i < kSlotCount; ++i) std::memset(slots_[i].buckets, kNone, kBuckets);
}

void GlyphCache::releaseSlot(FontSlot& slot) {
  // Its records go back to the free list; their pool bytes stay taken.
  for (std::uint8_t head : slot.buckets) {
    while (head != kNone) {
      // Read first, because the same field is about to become the free-list link.
      std::uint8_t next = records_[head].next;
      records_[head].next = freeHead_;
      freeHead_ = head;
      head = next;
    }
  }
  std::memset(slot.buckets, kNone, kBuckets);
  engine_.closeFont(slot.font);
  slot.font = 0;
}

void GlyphCache::openSlot(FontSlot& slot, std::int32_t face, std::int32_t style, std::int32_t size) {
  slot.font = engine_.openFont(face, style, sizes_.pixelsFor(size));
  FontMetrics m = engine_.metrics(slot.font);
  slot.ascent = m.ascent;
  slot.descent = m.descent;
  slot.leading = m.leading;
}

void GlyphCache::selectFont(std::int32_t face, std::int32_t style, std::int32_t size) {
  if (current_ != nullptr && current_->face == face && current_->size == size && current_->style == style) return;
  std::int32_t key = fontKey(face, style, size);
  FontSlot* found = nullptr;
  for (std::int32_t i = 0; i < kSlotCount && found == nullptr; ++i)
    if (slots_[i].font != 0 && slots_[i].key == key) found = &slots_[i];
  if (found == nullptr) {
    // A new slot at the front: fonts leave in the order they came.
    if (slots_[kSlotCount - 1].font != 0) releaseSlot(slots_[kSlotCount - 1]);
    // Every slot moves up one place, so current_ no longer points at its old font until it is set
    // below. The last slot was released first, else its handle would be lost.
    std::memmove(&slots_[1], &slots_[0], sizeof(FontSlot) * (kSlotCount - 1));
    found = &slots_[0];
    *found = FontSlot{};
    // Zeroed buckets would all point at record 0.
    std::memset(found->buckets, kNone, kBuckets);
    found->key = key;
    openSlot(*found, face, style, size);
  }
  found->face = face;
  found->size = size;
  found->style = style;
  current_ = found;
}

const GlyphCache::GlyphRecord& GlyphCache::lookupGlyph(char16_t ch) {
  if (current_ == nullptr) return empty_;
  std::int32_t bucket = bucketOf(ch);
  for (std::uint8_t i = current_->buckets[bucket]; i != kNone; i = records_[i].next)
    if (records_[i].ch == ch) return records_[i];

  std::int32_t advance = 0;
  std::int32_t width = engine_.renderGlyph(current_->font, ch, advance);
  std::int32_t rows = current_->ascent + current_->descent;
  // 14 rows of width 9 take 14 * 2 = 28 bytes.
  std::int64_t bytes = std::int64_t{rows} * ((width + 7) >> 3);
  // A glyph beyond what a record or the pool can hold is kept without bits.
  bool keepBits = width > 0 && width <= kMaxGlyphSide && rows <= kMaxGlyphSide && bytes <= kPoolBytes;
  if (!keepBits) bytes = 0;
  // Must come before the free head and bucket are read, as it rewrites both. Afterwards any kept
  // glyph fits: at most 255 * 32 = 8160 bytes.
  if (freeHead_ == kNone || kPoolBytes - used_ < bytes) reset();

  std::uint8_t index = freeHead_;
  GlyphRecord& r = records_[index];
  freeHead_ = r.next;
  r.next = current_->buckets[bucket];
  current_->buckets[bucket] = index;
  r.offset = static_cast<std::uint32_t>(used_);
  r.ch = ch;
  // Without bits, rows and width are 0 but the advance stays, so the pen still moves.
  r.rows = static_cast<std::uint8_t>(keepBits ? rows : 0);
  r.advance = static_cast<std::uint8_t>(std::clamp(advance, 0, kMaxGlyphSide));
  r.width = static_cast<std::uint8_t>(keepBits ? width : 0);
  if (keepBits) engine_.copyGlyphBits(pool_.get() + used_, current_->font, ch);
  used_ += static_cast<std::int32_t>(bytes);
  return r;
}

FontMetrics GlyphCache::fontMetrics(std::int32_t face, std::int32_t style, std::int32_t size) {
  selectFont(face, style, size);
  return {current_->ascent, current_->descent, current_->leading};
}

GlyphCache::TextExtent GlyphCache::measureText(std::int32_t face, std::int32_t style, std::int32_t size,
                                               const char16_t* chars, std::int64_t n) {
  selectFont(face, style, size);
  TextExtent result{0, 0};
  for (std::int64_t i = 0; i < n; ++i) {
    const GlyphRecord& g = lookupGlyph(chars[i]);
    // The ink of an earlier glyph can reach furthest: width 12, advance 7, then width 3, advance 4
    // give extent 12 and advanceSum 11.
    result.extent = std::max(result.extent, result.advanceSum + g.width);
    result.advanceSum += g.advance;
  }
  return result;
}

}  // namespace torv::graphics
