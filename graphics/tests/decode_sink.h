// A DecodeSink over C-heap surfaces and a budget of its own, for the
// decoders' tests: what was decoded, as 0xAARRGGBB through the colour key.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "graphics/decode/image_decode.h"
#include "graphics/image_budget.h"
#include "graphics/image_surfaces.h"
#include "graphics/pixel565.h"

namespace torv::graphics {

class NoServices : public BudgetServices {
 public:
  std::optional<std::string> limit;
  std::optional<std::string> limitProperty() override { return limit; }
  void collectGarbage(int) override {}
};

class TestSink : public DecodeSink {
 public:
  explicit TestSink(std::optional<std::string> limit = std::nullopt) { services_.limit = std::move(limit); }
  ~TestSink() override { budget_.release(buffer_, surfaces_); }

  ImageFill* allocate(std::int32_t width, std::int32_t height, bool alphaPlane) override {
    ++allocations;
    if (budget_.allocate(&buffer_, width, height, false, surfaces_, services_) != AllocResult::Done) return nullptr;
    std::span<std::uint8_t> plane;
    if (alphaPlane) {
      std::size_t bytes = std::size_t(width) * std::size_t(height);
      plane_.reset(new (std::nothrow) std::uint8_t[bytes]());
      if (!plane_) return nullptr;
      plane = {plane_.get(), bytes};
    }
    fill_.emplace(buffer_, plane, [this] { plane_.reset(); });
    return &*fill_;
  }
  void setJpegInfo(std::int32_t space, std::int32_t components) override {
    colorSpace = space;
    numComponents = components;
  }

  const ImageBuffer& buffer() const { return buffer_; }
  std::uint64_t bytesInUse() const { return budget_.bytesInUse(); }
  // Alpha 0 for the colour key, else the pixel's colour with the alpha
  // plane's byte (opaque without a plane).
  std::uint32_t argb(int x, int y) const {
    std::uint16_t p = buffer_.pixel(x, y);
    if (buffer_.hasFlag(image_flags::kColorKey) && p == buffer_.colorKey()) return 0;
    return (std::uint32_t{alpha(x, y)} << 24) | pixelToColor(p);
  }
  std::uint8_t alpha(int x, int y) const {
    if (!plane_ || !buffer_.hasFlag(image_flags::kTransparent)) return 255;
    return plane_[std::size_t(y) * std::size_t(buffer_.width()) + std::size_t(x)];
  }
  bool hasPlane() const { return plane_ != nullptr; }

  int allocations = 0;
  std::int32_t colorSpace = -1;
  std::int32_t numComponents = -1;

 private:
  NoServices services_;
  HeapSurfaces surfaces_;
  ImageBudget budget_;
  ImageBuffer buffer_;
  std::unique_ptr<std::uint8_t[]> plane_;
  std::optional<ImageFill> fill_;
};

// What a decoder must show for a 0xAARRGGBB colour: transparent, or its 565 pixel.
inline std::uint32_t shown(std::uint32_t argb) {
  if ((argb >> 24) == 0) return 0;
  return 0xFF000000u | pixelToColor(colorToPixel(argb));
}

}  // namespace torv::graphics
