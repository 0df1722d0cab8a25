/*
 * Expands the 565 pixels into a packed RGB byte array and hands it to libpng in one call. The
 * result is a string: empty on success, else libpng's message or a fallback text.
 */
#include "graphics/png_writer.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "graphics/pixel565.h"

namespace torv::graphics {

std::string writePng(const ImageBuffer& buffer, const std::string& path) {
  if (buffer.width() == 0 || buffer.height() == 0) return "an empty image has no PNG form";
  // Three bytes a pixel with no padding; the same figure is passed to libpng as the row stride, so
  // the two must change together.
  std::size_t rowBytes = std::size_t(buffer.width()) * 3;
  std::vector<std::uint8_t> rgb(rowBytes * std::size_t(buffer.height()));
  for (std::int32_t y = 0; y < buffer.height(); ++y) {
    std::uint8_t* out = rgb.data() + std::size_t(y) * rowBytes;
    for (std::int32_t x = 0; x < buffer.width(); ++x) {
      std::uint32_t color = pixelToColor(buffer.pixel(x, y));
      *out++ = static_cast<std::uint8_t>(color >> 16);
      *out++ = static_cast<std::uint8_t>(color >> 8);
      *out++ = static_cast<std::uint8_t>(color);
    }
  }
  // The simplified writer reports errors in the image record instead of
  // jumping out of this function.
  png_image image;
  // The simplified API needs a zeroed record with its version set before any other use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(buffer.width());
  image.height = static_cast<png_uint_32>(buffer.height());
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), static_cast<png_int_32>(rowBytes), nullptr) == 0) {
    // image is a local, so its text is copied out before returning.
    std::string message = image.message[0] != '\0' ? image.message : "libpng failed";
    png_image_free(&image);
    return message;
  }
  return {};
}

}  // namespace torv::graphics
