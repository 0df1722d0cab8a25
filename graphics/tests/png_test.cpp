// A buffer written as PNG and read back through libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "graphics/png_writer.h"
#include "graphics/tests/pixel_map.h"

namespace torv::graphics {
namespace {

// Known pixels go through writePng into a temporary file, and libpng's simplified API decodes it
// to RGB bytes for comparison.
TEST(PngWriter, WritesThePixelsAsTheDisplayShowsThem) {
  auto buffer = testing::filledBuffer(3, 2);
  buffer.setPixel(0, 0, 0xF800);
  buffer.setPixel(2, 1, colorToPixel(0x123456));
  char path[] = "/tmp/graphics_png_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Only the unique name mkstemp reserved is needed, since writePng takes a path.
  close(fd);
  ASSERT_EQ("", writePng(buffer, path));
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(0, png_image_begin_read_from_file(&image, path));
  // Set after the header read, which stores the file's own format here; the size is then 3 x 2 x 3
  // = 18 bytes.
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(3u, image.width);
  ASSERT_EQ(2u, image.height);
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(0, png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  std::remove(path);
  EXPECT_EQ((std::vector<std::uint8_t>{0xF8, 0, 0}), std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 3));
  EXPECT_EQ((std::vector<std::uint8_t>{0xF8, 0xFC, 0xF8}), std::vector<std::uint8_t>(rgb.begin() + 3, rgb.begin() + 6));
  // Red and blue keep five bits, green six, with low bits zero: 0x123456 reads back as 0x10, 0x34,
  // 0x50.
  EXPECT_EQ((std::vector<std::uint8_t>{0x10, 0x34, 0x50}), std::vector<std::uint8_t>(rgb.end() - 3, rgb.end()));
  EXPECT_NE("", writePng(buffer, "/nonexistent-directory/out.png"));
}

}  // namespace
}  // namespace torv::graphics
