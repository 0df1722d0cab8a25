// Writes the seed inputs of tools/fuzz-images: the generated GIF fixtures,
// WBMP files and JPEGs from libjpeg's compressor, one folder per target.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/tests/gif/gif_fixtures.h"
#include "graphics/tests/jpeg_fixtures.h"

namespace {

void write(const std::string& folder, int index, const std::vector<std::uint8_t>& bytes) {
  std::string path = folder + "/seed" + std::to_string(index);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: write_seeds GIF-FOLDER WBMP-FOLDER JPEG-FOLDER\n");
    return 2;
  }
  int n = 0;
  for (const auto& fixture : torv::giftest::gifFixtures()) write(argv[1], n++, torv::giftest::writeGif(fixture.file));
  write(argv[2], 0, {0, 0, 9, 2, 0xAA, 0x80, 0x55, 0x00});
  write(argv[2], 1, {0, 0, 0x81, 0x00, 1, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF});
  torv::jpegtest::JpegOptions o;
  o.width = 13;
  o.height = 9;
  write(argv[3], 0, torv::jpegtest::compress(o));
  o.progressive = true;
  write(argv[3], 1, torv::jpegtest::compress(o));
  o.components = 1;
  write(argv[3], 2, torv::jpegtest::compress(o));
  o.progressive = false;
  o.components = 3;
  o.subsampled = false;
  o.restartRows = 1;
  write(argv[3], 3, torv::jpegtest::compress(o));
  return 0;
}
