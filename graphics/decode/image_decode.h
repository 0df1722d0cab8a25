// The image decoders: PNG, GIF, WBMP and JPEG bytes into an image buffer through
// an ImageFill, chosen by the data's first bytes. They know nothing of Java:
// a DecodeSink makes the buffer when the decoder knows the size. A decoder
// never raises: it answers what went wrong, and its caller, having freed
// everything the decoder held, turns that into the exception.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/image_fill.h"

namespace torv::graphics {

enum class DecodeResult : std::uint8_t {
  Done,
  BadData,      // not the format, damaged or cut short: IllegalArgumentException
  OutOfMemory,  // the buffer or a work area could not be had: OutOfMemoryError
};

class DecodeSink {
 public:
  virtual ~DecodeSink() = default;
  // The fill of a new width x height buffer, with an alpha plane of width x
  // height bytes when alphaPlane says so, or nullptr when the record, the
  // budget or memory refuses it. Asked at most once per decode.
  virtual ImageFill* allocate(std::int32_t width, std::int32_t height, bool alphaPlane) = 0;
  // What a JPEG file declares: its colour space (libjpeg's numbering) and
  // number of components.
  virtual void setJpegInfo(std::int32_t colorSpace, std::int32_t components) = 0;
};

// The data must not change or move while a decoder runs.
DecodeResult decodePng(std::span<const std::uint8_t> data, DecodeSink& sink);
DecodeResult decodeGif(std::span<const std::uint8_t> data, DecodeSink& sink);
DecodeResult decodeWbmp(std::span<const std::uint8_t> data, DecodeSink& sink);
DecodeResult decodeJpeg(std::span<const std::uint8_t> data, DecodeSink& sink);

// The data's format by its signature and its decoder's result; BadData for a
// signature this system does not decode.
DecodeResult decodeImageByMagic(std::span<const std::uint8_t> data, DecodeSink& sink);

}  // namespace torv::graphics
