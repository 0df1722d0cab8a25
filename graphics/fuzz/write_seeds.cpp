// Writes the seed inputs of tools/fuzz-images: the generated GIF fixtures,
// WBMP files, JPEGs from libjpeg's compressor and PNGs from libpng's writer,
// one folder per target.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/tests/gif/gif_fixtures.h"
#include "graphics/tests/jpeg_fixtures.h"
#include "graphics/tests/png_fixtures.h"

namespace {

// The folder must exist already, since fopen creates only the file. An older seed of the same
// index is replaced.
void write(const std::string& folder, int index, const std::vector<std::uint8_t>& bytes) {
  std::string path = folder + "/seed" + std::to_string(index);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: write_seeds GIF-FOLDER WBMP-FOLDER JPEG-FOLDER PNG-FOLDER\n");
    return 2;
  }
  int n = 0;
  for (const auto& fixture : torv::giftest::gifFixtures()) write(argv[1], n++, torv::giftest::writeGif(fixture.file));
  // Type 0, fixed header 0, width 9, height 2: each row takes (9 + 7) / 8 = 2 bytes, the second
  // with one used bit.
  write(argv[2], 0, {0, 0, 9, 2, 0xAA, 0x80, 0x55, 0x00});
  // The width takes two bytes, seven bits each: 0x81 0x00 is 1 * 128 + 0 = 128, so the single row
  // has 16 bytes.
  write(argv[2], 1, {0, 0, 0x81, 0x00, 1, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF});
  // The options carry over from seed to seed: seed 2 is still progressive, now with one component,
  // and seed 3 sets both back.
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
  // Every colour type, plain and interlaced, with each kind of tRNS.
  constexpr int kTypes[][2] = {{PNG_COLOR_TYPE_GRAY, 1}, {PNG_COLOR_TYPE_GRAY, 16}, {PNG_COLOR_TYPE_RGB, 8},
                               {PNG_COLOR_TYPE_PALETTE, 4}, {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
                               {PNG_COLOR_TYPE_RGB_ALPHA, 16}};
  // Numbering starts again in the PNG folder: six types, plain and interlaced, give seeds 0 to 11.
  n = 0;
  for (const auto& type : kTypes) {
    for (bool interlaced : {false, true}) {
      torv::pngtest::PngOptions p;
      // At 11 pixels, rows of 1-bit and 4-bit samples end inside a byte.
      p.width = 11;
      p.height = 7;
      p.colorType = type[0];
      p.depth = type[1];
      p.interlaced = interlaced;
      // Palette entries beyond the alpha list are opaque, so both lists also exercise a short
      // tRNS.
      if (type[0] == PNG_COLOR_TYPE_PALETTE) p.trnsAlpha = interlaced ? std::vector<std::uint8_t>{0, 255, 0}
                                                                      : std::vector<std::uint8_t>{10, 200};
      // PNG allows no tRNS with the alpha colour types, so those get none.
      if (type[0] == PNG_COLOR_TYPE_GRAY || type[0] == PNG_COLOR_TYPE_RGB) p.trnsKey = true;
      write(argv[4], n++, torv::pngtest::writePng(p));
    }
  }
  return 0;
}
