// Moving pixels between buffers: images and regions drawn with the eight
// transforms and their transparency, ARGB arrays written and read back, and
// an area of an image copied onto itself. Range errors come back as a
// TransferResult, which the Java binding raises as its exception.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/drawing_state.h"
#include "graphics/image_buffer.h"

namespace torv::graphics {

enum class TransferResult : std::uint8_t {
  Done,
  IllegalArgument,        // IllegalArgumentException
  ArrayIndexOutOfBounds,  // ArrayIndexOutOfBoundsException
};

// The transforms, by their Sprite/Graphics numbers.
namespace transform {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kMirrorRot180 = 1;
inline constexpr std::int32_t kMirror = 2;
inline constexpr std::int32_t kRot180 = 3;
inline constexpr std::int32_t kMirrorRot270 = 4;
inline constexpr std::int32_t kRot90 = 5;
inline constexpr std::int32_t kRot270 = 6;
inline constexpr std::int32_t kMirrorRot90 = 7;
}  // namespace transform

struct SourceRegion {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// How a blit treats transparency. With honour set, the source's alpha plane
// or colour key decides which pixels land and how; with copyPlane set (and
// honour clear) the pixels are copied and their alpha bytes written into
// destinationPlane (one byte per destination pixel). A plane shorter than its
// image counts as absent: the pixels are then copied as opaque.
struct BlitAlpha {
  std::span<const std::uint8_t> sourcePlane;
  bool honour = true;
  bool copyPlane = false;
  std::span<std::uint8_t> destinationPlane;
};

// Draws the region of src, transformed, with its anchor point at (x, y)
// (an image anchor; 0 means TOP | LEFT), clipped to clip and to dst.
// IllegalArgument for a region outside src or a transform outside 0..7.
TransferResult blitRegion(ImageBuffer& dst, const ClipRect& clip, const ImageBuffer& src, SourceRegion region,
                          std::int32_t transformCode, std::int32_t x, std::int32_t y, std::int32_t anchorPoint,
                          const BlitAlpha& alpha);

// Graphics.drawImage: the whole image, untransformed, honouring its own
// transparency (sourcePlane is its alpha plane, empty when it has none).
void drawImage(ImageBuffer& dst, const ClipRect& clip, const ImageBuffer& src, std::span<const std::uint8_t> sourcePlane,
               std::int32_t x, std::int32_t y, std::int32_t anchorPoint);

// Graphics.drawRGB after its null test. Rows start scan values apart; every
// row's first and last value must lie inside the array. With processAlpha the
// alpha byte blends, else every value is opaque.
TransferResult drawRgb(ImageBuffer& dst, const ClipRect& clip, std::span<const std::int32_t> rgb, std::int32_t offset,
                       std::int32_t scan, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       bool processAlpha);

// Image.getRGB after its null test: the pixels of (x, y, w, h) as 0xAARRGGBB.
TransferResult getRgb(const ImageBuffer& src, std::span<const std::uint8_t> sourcePlane, std::span<std::int32_t> rgb,
                      std::int32_t offset, std::int32_t scan, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h);

// Graphics.copyArea within one image: the area (xs, ys, w, h) moved so that
// its anchor point lands on (xd, yd), clipped; overlapping areas move intact.
TransferResult copyArea(ImageBuffer& image, const ClipRect& clip, std::int32_t xs, std::int32_t ys, std::int32_t w,
                        std::int32_t h, std::int32_t xd, std::int32_t yd, std::int32_t anchorPoint);

}  // namespace torv::graphics
