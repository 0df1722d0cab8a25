// The budget on the total size of all image buffers, and the allocation and
// release of a buffer's pixels under it. The limit comes from the system
// property "com.torv.imagebufferlimit" ("2M", "100k", "65536"), read once on
// the first allocation; without it there is no limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/image_buffer.h"
#include "graphics/image_surfaces.h"

namespace torv::graphics {

// What the budget needs of the runtime: the property and the collector,
// whose finalizers free the buffers of unreachable images.
class BudgetServices {
 public:
  virtual ~BudgetServices() = default;
  virtual std::optional<std::string> limitProperty() = 0;
  // 0 collects, 1 collects and compacts.
  virtual void collectGarbage(int mode) = 0;
};

enum class AllocResult : std::uint8_t {
  Done,
  NoRecord,     // there is no record to fill (nothing was allocated)
  OutOfMemory,  // too large for the record, over the budget, or no surface
};

class ImageBudget {
 public:
  // The limit a property value sets: a decimal number (as the C library reads
  // one) with an optional K or M (times 1024 or 1048576) right after it.
  // Nothing for any other following character or a value of 31 bits or more
  // after the shift; 0 means no limit.
  static std::optional<std::uint32_t> parseLimit(std::string_view value);

  // Makes the pixels of a width x height buffer in the record: refuses a
  // size the record cannot hold before anything else, reads the limit on the
  // first call, collects garbage twice (then compacting) while over the
  // limit, sets the record's size and flags and makes its surface. A mutable
  // buffer starts white. Nothing is counted unless it succeeds.
  AllocResult allocate(ImageBuffer* record, std::int32_t width, std::int32_t height, bool isMutable,
                       ImageSurfaces& surfaces, BudgetServices& services);
  // Gives a buffer's bytes back and destroys its surface; nothing when it has
  // none (so a second release does nothing).
  void release(ImageBuffer& buffer, ImageSurfaces& surfaces);

  std::uint32_t limit() const { return limit_; }
  std::uint64_t bytesInUse() const { return bytesInUse_; }

 private:
  bool fits(std::uint64_t bytes) const { return limit_ == 0 || bytesInUse_ + bytes <= limit_; }

  std::uint32_t limit_ = 0;
  bool limitRead_ = false;
  std::uint64_t bytesInUse_ = 0;
};

}  // namespace torv::graphics
