// The screen as a PNG file: 8-bit RGB, not interlaced, each RGB565 channel
// widened by repeating its top bits (so the top bits give the 565 value
// back), with an sBIT chunk of 5, 6 and 5. The file is written under a
// temporary name beside the target and renamed once complete, so a reader
// never sees half a picture.
#pragma once

#include <string>

#include "platform/window.h"

namespace torv::platform {

// False with a reason when the file cannot be written; nothing is left
// behind then.
bool writeScreenshot(const std::string& path, const Frame& frame, std::string& error);

// The 8-bit channels of one RGB565 pixel.
inline void widen565(std::uint16_t pixel, std::uint8_t rgb[3]) {
  std::uint32_t r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
  rgb[0] = static_cast<std::uint8_t>(r << 3 | r >> 2);
  rgb[1] = static_cast<std::uint8_t>(g << 2 | g >> 4);
  rgb[2] = static_cast<std::uint8_t>(b << 3 | b >> 2);
}

}  // namespace torv::platform
