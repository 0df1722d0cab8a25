// The record of an image's RGB565 pixels. It lives at the start of the Java
// byte array that the Image's imgData field references, so its layout is
// fixed (the static_asserts below), and it does not own its pixels: they are
// a surface that an ImageSurfaces implementation made (image_surfaces.h).
// The record may move with its array: an address of it stays valid only
// until the next point where a collection can happen.
//
//   offset  width  field
//        0      4  reserved   always 0
//        4      4  bitmap     handle of the pixel surface, 0 when there is none
//        8      4  pixels     pixel (0, 0); rows go downwards
//       12      2  stride     bytes per row, (width * 2 + 3) & ~3, signed
//       14      2  width      unsigned
//       16      2  height     unsigned
//       18      2  flags      image_flags
//       20      4  colorKey   with kColorKey: the transparent pixel (low 16 bits)
#pragma once

#include <cstddef>
#include <cstdint>

namespace torv::graphics {

// Bits of the flags field.
namespace image_flags {
inline constexpr std::uint16_t kMutable = 1;
inline constexpr std::uint16_t kTransparent = 2;   // the image has transparency
inline constexpr std::uint16_t kPartialAlpha = 4;  // its alpha plane holds values other than 0 and 255
inline constexpr std::uint16_t kColorKey = 8;      // the transparency is one colour key
}  // namespace image_flags

class ImageBuffer {
 public:
  // The largest sizes the record's fields hold: the stride of a wider image
  // leaves the signed 16-bit field, a taller one the height field.
  static constexpr std::int32_t kMaxWidth = 16382;
  static constexpr std::int32_t kMaxHeight = 65535;

  // Bytes per row of a width: width * 2 rounded up to 4 (64-bit: the width
  // may come unchecked from Java).
  static constexpr std::int64_t strideFor(std::int64_t width) { return (width * 2 + 3) & ~std::int64_t{3}; }
  // The bytes a width x height buffer takes, as the image budget counts them.
  static constexpr std::int64_t byteSize(std::int64_t width, std::int64_t height) {
    return strideFor(width) * height;
  }
  static constexpr bool sizeFits(std::int64_t width, std::int64_t height) {
    return width >= 0 && height >= 0 && width <= kMaxWidth && height <= kMaxHeight;
  }

  // An empty record: no surface, size 0.
  ImageBuffer() = default;

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  std::int32_t stride() const { return stride_; }
  std::uint16_t flags() const { return flags_; }
  bool hasFlag(std::uint16_t flag) const { return (flags_ & flag) != 0; }
  void setFlags(std::uint16_t flags) { flags_ = flags; }
  std::uint16_t colorKey() const { return static_cast<std::uint16_t>(colorKey_); }
  void setColorKey(std::uint16_t key) { colorKey_ = key; }
  std::uintptr_t bitmap() const { return bitmap_; }
  bool hasSurface() const { return bitmap_ != 0; }

  // Row y (0 <= y < height), 4-byte aligned.
  std::uint16_t* row(std::int32_t y) {
    return reinterpret_cast<std::uint16_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_);
  }
  const std::uint16_t* row(std::int32_t y) const {
    return reinterpret_cast<const std::uint16_t*>(pixels_ + static_cast<std::ptrdiff_t>(y) * stride_);
  }
  std::uint16_t pixel(std::int32_t x, std::int32_t y) const { return row(y)[x]; }
  void setPixel(std::int32_t x, std::int32_t y, std::uint16_t p) { row(y)[x] = p; }

  // Sets the size (which must fit) and the stride; the surface is made next.
  void setSize(std::int32_t width, std::int32_t height) {
    width_ = static_cast<std::uint16_t>(width);
    height_ = static_cast<std::uint16_t>(height);
    stride_ = static_cast<std::int16_t>(strideFor(width));
  }
  // What a surface maker records: its handle and the address of pixel (0, 0);
  // handle 0 means no surface.
  void attachSurface(std::uintptr_t handle, std::uint8_t* pixels) {
    bitmap_ = handle;
    pixels_ = pixels;
  }
  void detachSurface() { attachSurface(0, nullptr); }
  std::uint8_t* surfaceBytes() const { return pixels_; }

 private:
  std::uint32_t reserved_ = 0;
  std::uintptr_t bitmap_ = 0;
  std::uint8_t* pixels_ = nullptr;
  std::int16_t stride_ = 0;
  std::uint16_t width_ = 0;
  std::uint16_t height_ = 0;
  std::uint16_t flags_ = 0;
  std::uint32_t colorKey_ = 0;

  friend struct ImageBufferLayout;
};

// The byte layout above, checked where the target's pointers are 32 bits.
struct ImageBufferLayout {
  static constexpr std::size_t kSize = 24;
  static constexpr bool matches() {
    return sizeof(void*) != 4 ||
           (sizeof(ImageBuffer) == kSize && offsetof(ImageBuffer, bitmap_) == 4 &&
            offsetof(ImageBuffer, pixels_) == 8 && offsetof(ImageBuffer, stride_) == 12 &&
            offsetof(ImageBuffer, width_) == 14 && offsetof(ImageBuffer, height_) == 16 &&
            offsetof(ImageBuffer, flags_) == 18 && offsetof(ImageBuffer, colorKey_) == 20);
  }
};

}  // namespace torv::graphics

namespace torv::graphics {
static_assert(ImageBufferLayout::matches(), "the image buffer record's layout is fixed");
}  // namespace torv::graphics
