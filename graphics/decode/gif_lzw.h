// The LZW image data of one GIF image: codes read least significant bit
// first across the data sub-blocks, expanded into palette indices and
// delivered row by row, interlaced or not.
#pragma once

#include <cstdint>

#include "graphics/decode/byte_reader.h"
#include "graphics/decode/image_decode.h"

namespace torv::graphics {

// Where the image's rows go: a screen-wide line of indices (the image at
// left, the rest already holding the fill index) delivered as buffer row
// top + y.
struct GifRows {
  ImageFill& fill;
  std::uint8_t* line;
  std::int32_t left;
  std::int32_t top;
  std::int32_t width;   // at least 1
  std::int32_t height;  // at least 1
  bool interlaced;
};

// Reads from the first data sub-block's size byte up to the image's end
// (its end code, or its last row); the remaining sub-blocks are left to the
// caller. BadData when the data end first, a code is above the next free
// one, or minCodeSize is outside 1..8.
DecodeResult decodeGifPixels(ByteReader& reader, std::int32_t minCodeSize, const GifRows& rows);

}  // namespace torv::graphics
