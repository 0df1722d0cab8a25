// Small buffers for the graphics tests, shown as ASCII art so that an
// expectation reads like the picture it describes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/drawing_state.h"
#include "graphics/image_buffer.h"
#include "graphics/image_surfaces.h"
#include "graphics/pixel565.h"

namespace torv::graphics::testing {

inline constexpr std::uint16_t kWhite = 0xFFFF;
inline constexpr std::uint16_t kBlack = 0x0000;

// A buffer record that owns its heap surface.
class OwnedBuffer : public ImageBuffer {
 public:
  OwnedBuffer(std::int32_t w, std::int32_t h) {
    setSize(w, h);
    HeapSurfaces().create(*this);
  }
  ~OwnedBuffer() { HeapSurfaces().destroy(*this); }
  OwnedBuffer(OwnedBuffer&& other) noexcept : ImageBuffer(other) { other.detachSurface(); }
  OwnedBuffer(const OwnedBuffer&) = delete;
  OwnedBuffer& operator=(const OwnedBuffer&) = delete;
};

// A w x h immutable buffer filled with one pixel value.
inline OwnedBuffer filledBuffer(std::int32_t w, std::int32_t h, std::uint16_t fill = kWhite) {
  OwnedBuffer buffer(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) buffer.setPixel(x, y, fill);
  return buffer;
}

// Drawing in black over the whole of a w x h buffer.
inline DrawingState stateFor(std::int32_t w, std::int32_t h, std::uint32_t color = 0xFF000000) {
  DrawingState state;
  state.clip = {0, 0, w, h};
  state.color = color;
  state.pixel = colorToPixel(color);
  return state;
}

// One text row per pixel row: '.' for white, '#' for black, '?' for anything else.
inline std::string art(const ImageBuffer& buffer) {
  std::string out;
  for (std::int32_t y = 0; y < buffer.height(); ++y) {
    for (std::int32_t x = 0; x < buffer.width(); ++x) {
      std::uint16_t p = buffer.pixel(x, y);
      out += p == kWhite ? '.' : p == kBlack ? '#' : '?';
    }
    out += '\n';
  }
  return out;
}

inline std::string picture(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* row : rows) (out += row) += '\n';
  return out;
}

inline int countPixels(const ImageBuffer& buffer, std::uint16_t value) {
  int n = 0;
  for (std::int32_t y = 0; y < buffer.height(); ++y)
    for (std::int32_t x = 0; x < buffer.width(); ++x) n += buffer.pixel(x, y) == value;
  return n;
}

}  // namespace torv::graphics::testing
