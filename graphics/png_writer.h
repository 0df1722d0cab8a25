// Writes a buffer as an 8-bit RGB PNG file, each pixel as the display shows
// it, so that a person or a test can look at what was drawn.
#pragma once

#include <string>

#include "graphics/image_buffer.h"

namespace torv::graphics {

// An empty string on success, else what went wrong.
std::string writePng(const ImageBuffer& buffer, const std::string& path);

}  // namespace torv::graphics
