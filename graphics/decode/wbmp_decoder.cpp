// Type-0 wireless bitmaps:
//
//   type        multi-byte integer, 0
//   fixed       one byte, 0
//   width       multi-byte integer (7 bits a byte, high bit on all but the last)
//   height      multi-byte integer
//   rows        height rows of (width + 7) / 8 bytes, most significant bit
//               first, 1 white and 0 black
//
// The data's length is checked against the size before the buffer is made,
// so a short file takes nothing from the image budget.
#include <cstdint>
#include <memory>
#include <new>

#include "graphics/decode/byte_reader.h"
#include "graphics/decode/image_decode.h"

namespace torv::graphics {

namespace {

// False when the data end inside it or it reaches the sign bit.
bool readMultiByte(ByteReader& reader, std::int32_t& out) {
  std::uint32_t value = 0;
  for (;;) {
    std::uint8_t b;
    if (!reader.byte(b) || value > (0x7FFFFFFFu >> 7)) return false;
    value = (value << 7) | (b & 0x7Fu);
    if ((b & 0x80) == 0) break;
  }
  out = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace

DecodeResult decodeWbmp(std::span<const std::uint8_t> data, DecodeSink& sink) {
  ByteReader reader(data);
  std::int32_t type, width, height;
  std::uint8_t fixed;
  if (!readMultiByte(reader, type) || type != 0 || !reader.byte(fixed) || fixed != 0) return DecodeResult::BadData;
  if (!readMultiByte(reader, width) || !readMultiByte(reader, height)) return DecodeResult::BadData;
  std::int64_t rowBytes = (std::int64_t{width} + 7) / 8;
  if (rowBytes * height > static_cast<std::int64_t>(reader.remaining())) return DecodeResult::BadData;
  ImageFill* fill = sink.allocate(width, height, false);
  if (fill == nullptr) return DecodeResult::OutOfMemory;
  static constexpr std::uint32_t kBlackWhite[] = {0x000000, 0xFFFFFF};
  fill->setPalette(kBlackWhite);
  std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) + 1]);
  if (!row) return DecodeResult::OutOfMemory;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* bits = reader.here();
    for (std::int32_t x = 0; x < width; ++x) row[x] = (bits[x >> 3] >> (7 - (x & 7))) & 1;
    fill->setRow(y, row.get(), nullptr, false);
    reader.skip(static_cast<std::size_t>(rowBytes));
  }
  fill->finishAlpha();
  return DecodeResult::Done;
}

}  // namespace torv::graphics
