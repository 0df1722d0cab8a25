/*
 * Keeps a running total of image bytes and admits a new buffer only while the total stays within
 * the limit. allocate adds a buffer's size once its surface exists, and release subtracts the same
 * size, worked out again from the record, so the dimensions must not change in between.
 */
#include "graphics/image_budget.h"

#include <charconv>

#include "graphics/drawing_state.h"
#include "graphics/rasteriser.h"

namespace torv::graphics {

std::optional<std::uint32_t> ImageBudget::parseLimit(std::string_view value) {
  std::size_t at = 0;
  while (at < value.size() && (value[at] == ' ' || (value[at] >= '\t' && value[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < value.size() && (value[at] == '+' || value[at] == '-')) negative = value[at++] == '-';
  std::uint64_t number = 0;
  const char* digits = value.data() + at;
  const char* end = value.data() + value.size();
  auto [next, error] = std::from_chars(digits, end, number);
  // Too many digits for 64 bits is refused here; the shift check below handles the smaller
  // numbers.
  if (error == std::errc::result_out_of_range) return std::nullopt;
  if (error != std::errc{}) next = digits;  // no digits: the number is 0
  unsigned shift;
  if (next == end) shift = 0;
  else if (*next == 'K' || *next == 'k') shift = 10;
  else if (*next == 'M' || *next == 'm') shift = 20;
  else return std::nullopt;
  if (negative && number != 0) return std::nullopt;  // a negative long has its high bits set
  // Checked before shifting, so no bits are lost: 2047M passes, while 2048M would be 2^31 and is
  // refused.
  if ((number >> (31 - shift)) != 0) return std::nullopt;
  return static_cast<std::uint32_t>(number << shift);
}

AllocResult ImageBudget::allocate(ImageBuffer* record, std::int32_t width, std::int32_t height, bool isMutable,
                                  ImageSurfaces& surfaces, BudgetServices& services) {
  // Callers refuse negative sizes with their own exception first.
  if (!ImageBuffer::sizeFits(width, height)) return AllocResult::OutOfMemory;
  if (!limitRead_) {
    std::optional<std::string> property = services.limitProperty();
    // A missing, empty or unreadable value leaves limit_ at 0, no limit, and is not asked for
    // again.
    if (property && !property->empty())
      if (std::optional<std::uint32_t> parsed = parseLimit(*property)) limit_ = *parsed;
    limitRead_ = true;
  }
  auto size = static_cast<std::uint64_t>(ImageBuffer::byteSize(width, height));
  if (!fits(size)) services.collectGarbage(0);
  // Tests again, because buffers released during the first collection lower bytesInUse_.
  if (!fits(size)) services.collectGarbage(1);
  if (!fits(size)) return AllocResult::OutOfMemory;
  if (record == nullptr) return AllocResult::NoRecord;
  record->setSize(width, height);
  record->setFlags(isMutable ? image_flags::kMutable : std::uint16_t{0});
  surfaces.create(*record);
  // The record keeps its size and flags here, but without a surface release ignores it, which
  // matches the bytes never having been counted.
  if (!record->hasSurface()) return AllocResult::OutOfMemory;
  if (isMutable) {
    DrawingState white;
    // The clip must span the whole buffer for the fill to reach every pixel.
    white.clip = {0, 0, width, height};
    white.color = 0xFFFFFFFF;
    white.pixel = 0xFFFF;
    fillRect(*record, white, 0, 0, width, height);
  }
  bytesInUse_ += size;
  return AllocResult::Done;
}

void ImageBudget::release(ImageBuffer& buffer, ImageSurfaces& surfaces) {
  if (!buffer.hasSurface()) return;
  auto size = static_cast<std::uint64_t>(ImageBuffer::byteSize(buffer.width(), buffer.height()));
  // Stops at 0, since an unsigned total would wrap to a huge value and block later allocations
  // under a limit.
  bytesInUse_ = size > bytesInUse_ ? 0 : bytesInUse_ - size;
  surfaces.destroy(buffer);
}

}  // namespace torv::graphics
