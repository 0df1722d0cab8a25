// How image sources fill a buffer: palette rows from the decoders, RGB rows,
// ARGB arrays, copies, and the classing of the transparency afterwards. One
// ImageFill serves one creating native; the alpha plane, when there is one,
// is the Image's own byte array of width x height bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "graphics/blitter.h"
#include "graphics/image_buffer.h"

namespace torv::graphics {

class ImageFill {
 public:
  // dropAlpha clears the Image's alpha plane when the source turns out opaque.
  ImageFill(ImageBuffer& buffer, std::span<std::uint8_t> alphaPlane, std::function<void()> dropAlpha);

  // A copy of count entries 0x00RRGGBB; without memory there is no palette.
  void setPalette(std::span<const std::uint32_t> colors);
  // The colour that stands for transparent; index (when >= 0) is the palette
  // entry that maps to it.
  void setTransparentColor(std::uint32_t rgb, std::int32_t index);
  // Buffer row `row` from width source values: with rgb 3 bytes R, G, B per
  // pixel, else one byte, a palette index (an index the palette does not
  // hold is opaque black) or without a palette RGB 3-3-2. alphaRow (width
  // bytes) goes to the alpha plane. A mutable buffer takes no rows.
  void setRow(std::int32_t row, const std::uint8_t* data, const std::uint8_t* alphaRow, bool rgb);
  // The decoders' last step: an alpha plane without 0 and partial bytes is
  // dropped, else kPartialAlpha says whether it has partial ones.
  void finishAlpha();
  // A width x height ARGB array (the buffer's size) in row order; with
  // processAlpha the alpha bytes go to the plane and are classed.
  void setRgbData(std::span<const std::int32_t> argb, bool processAlpha);
  // The pixels of source, as many rows and columns as both have, with its
  // transparency flags.
  void copyFrom(const ImageBuffer& source);
  // The region of source, transformed, at (0, 0) of this buffer with its
  // alpha bytes copied into the plane and the source's transparency flags.
  TransferResult copyTransformed(const ImageBuffer& source, std::span<const std::uint8_t> sourceAlpha,
                                 SourceRegion region, std::int32_t transformCode);

 private:
  ImageBuffer& buffer_;
  std::span<std::uint8_t> alpha_;
  std::function<void()> dropAlpha_;
  std::unique_ptr<std::uint32_t[]> palette_;
  std::size_t paletteCount_ = 0;
};

}  // namespace torv::graphics
