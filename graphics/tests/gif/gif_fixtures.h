// The GIF fixtures of the decoder's tests, written by gif_writer.h, and the
// pixels each must decode to: 0xAARRGGBB of the logical screen (alpha 0 for
// transparent). The first image sits at its left and top; the rest of the
// screen is the transparent index when there is one, else the background.
// An index past the image's colour table (or with no table) is opaque black.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/tests/gif/gif_writer.h"

namespace torv::giftest {

struct GifFixture {
  std::string name;
  GifFile file;
};

// A fixed pseudo-random sequence (the fixtures must not change between builds).
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  // Steps modulo 2^32 by unsigned wraparound. The low 8 bits are dropped because they cycle
  // fastest (bit 0 merely alternates, both constants being odd), which would show in the small
  // remainders randomIndices takes. The result is below 2^24.
  std::uint32_t next() {
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 8;
  }

 private:
  std::uint32_t state_;
};

inline std::vector<std::uint32_t> randomTable(std::size_t count, std::uint32_t seed) {
  Lcg random(seed);
  std::vector<std::uint32_t> table;
  for (std::size_t i = 0; i < count; ++i) table.push_back(random.next() & 0xFFFFFFu);
  return table;
}

// Each value is in 0..colors-1 and goes into a byte, so colors must be 1 to 256. It must also not
// exceed 1 << minCodeSize of the image that takes the indices: the encoder emits a lone pixel as
// its own code, and a larger value would read as the clear code, the end code or a table entry.
inline std::vector<std::uint8_t> randomIndices(std::size_t count, int colors, std::uint32_t seed) {
  Lcg random(seed);
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(random.next() % colors));
  return out;
}

inline GifImage wholeImage(int width, int height, int minCodeSize, std::vector<std::uint8_t> indices) {
  GifImage image;
  image.width = width;
  image.height = height;
  image.minCodeSize = minCodeSize;
  image.indices = std::move(indices);
  return image;
}

inline GifFile oneImage(int width, int height, std::vector<std::uint32_t> table, GifImage image) {
  GifFile file;
  file.screenWidth = width;
  file.screenHeight = height;
  file.globalTable = std::move(table);
  file.images.push_back(std::move(image));
  return file;
}

// Random pixels until a table without clears is full, then the string of
// its last entry twice, each at a code boundary: code 4095 used after the
// table stopped growing.
inline GifFile deferredClear() {
  const int width = 100;
  std::vector<std::uint8_t> start = randomIndices(9000, 256, 77);
  GifImage probe = wholeImage(width, 90, 8, start);
  probe.clearMode = ClearMode::Never;
  probe.boundaries.insert(start.size() - 1);
  CodePacker ignored;
  LzwEncoder encoder;
  // Just the encoder's table is wanted here; the packed codes are dropped. Entries 258 to 4095
  // take 3838 codes, so the random part must be long enough for them: stringOf(4095) throws when
  // that entry was never made.
  encoder.encode(start, probe, ignored);
  std::vector<std::uint8_t> last = encoder.stringOf(4095);
  std::vector<std::uint8_t> pixels = start;
  // A boundary at i ends the running code before pixel i. The one at start.size() makes the random
  // part's last pixel a code of its own, and the one after each copy stops the match from running
  // on into what follows. Every prefix of an entry is an entry too, so each copy comes out as the
  // single code 4095.
  std::set<std::size_t> boundaries = {start.size() - 1, start.size()};
  for (int copy = 0; copy < 2; ++copy) {
    pixels.insert(pixels.end(), last.begin(), last.end());
    boundaries.insert(pixels.size());
  }
  // Fills the last row: 9004 pixels, say, would get 96 more and make 91 rows. A total already
  // divisible by 100 gets a whole extra row, so at least one pixel follows the second copy.
  std::vector<std::uint8_t> tail = randomIndices(width - pixels.size() % width, 256, 78);
  pixels.insert(pixels.end(), tail.begin(), tail.end());
  // The boundary before the last pixel of the random part keeps the parse of
  // that part the same as in the probe.
  GifImage image = wholeImage(width, static_cast<int>(pixels.size() / width), 8, pixels);
  image.clearMode = ClearMode::Never;
  image.boundaries = boundaries;
  return oneImage(width, image.height, randomTable(256, 5), image);
}

inline std::vector<GifFixture> gifFixtures() {
  std::vector<GifFixture> all;
  all.push_back({"two colours", oneImage(5, 3, {0x000000, 0xFFFFFF}, wholeImage(5, 3, 2, randomIndices(15, 2, 1)))});
  {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 3; ++x) rows.push_back(static_cast<std::uint8_t>(y));
    GifImage image = wholeImage(3, 10, 4, rows);
    image.interlaced = true;
    all.push_back({"interlaced ten rows", oneImage(3, 10, randomTable(16, 2), image)});
  }
  for (int bits = 1; bits <= 8; ++bits) {
    int colors = 1 << bits;
    // GIF gives one-bit images a minimum code size of 2, so two colours are coded like four.
    int m = bits < 2 ? 2 : bits;
    all.push_back({"colours " + std::to_string(colors),
                   oneImage(17, 13, randomTable(colors, 10 + bits), wholeImage(17, 13, m, randomIndices(221, colors, bits)))});
  }
  // Indices stay below 16: with a minimum code size of 4, 16 is the clear code and 17 the end
  // code.
  all.push_back({"code size below the table's bits",
                 oneImage(9, 7, randomTable(256, 3), wholeImage(9, 7, 4, randomIndices(63, 16, 3)))});
  all.push_back({"code size above the table's bits",
                 oneImage(9, 7, {0x102030, 0xA0B0C0}, wholeImage(9, 7, 8, randomIndices(63, 2, 4)))});
  {
    // The global table has 4 entries and the local one 8, so indices 4 to 7 come out wrong if the
    // global table is used in its place.
    GifImage image = wholeImage(6, 5, 3, randomIndices(30, 8, 5));
    image.localTable = randomTable(8, 6);
    all.push_back({"local table over a global one", oneImage(6, 5, randomTable(4, 7), image)});
    all.push_back({"local table alone", oneImage(6, 5, {}, image)});
  }
  {
    GifFile file = oneImage(4, 4, {0x000000, 0x000000, 0x0000FF, 0xFFFFFF},
                            wholeImage(4, 4, 2, {0, 1, 2, 3, 1, 0, 3, 2, 2, 3, 0, 1, 3, 2, 1, 0}));
    file.transparent = 0;
    all.push_back({"transparent black beside opaque black", file});
  }
  all.push_back({"deferred clear using 4095", deferredClear()});
  {
    GifImage image = wholeImage(120, 80, 8, randomIndices(9600, 256, 9));
    all.push_back({"clears when full", oneImage(120, 80, randomTable(256, 8), image)});
    // In this mode the encoder takes a remainder by clearEvery, so it must not be 0. With 20 codes
    // between clears the next free entry gets no further than 278, and codes stay 9 bits wide.
    image.clearMode = ClearMode::Every;
    image.clearEvery = 20;
    image.indices.resize(600);
    image.width = 30;
    image.height = 20;
    all.push_back({"clears every 20 codes", oneImage(30, 20, randomTable(256, 8), image)});
  }
  // The image covers x 3 to 6 and y 2 to 4. Around it the screen shows entry 1 (0x445566) without
  // transparency and alpha 0 with it, though the background index is 1 in both files.
  for (int transparent : {-1, 2}) {
    GifImage image = wholeImage(4, 3, 2, randomIndices(12, 4, 11));
    image.left = 3;
    image.top = 2;
    GifFile file = oneImage(9, 6, {0x112233, 0x445566, 0x778899, 0xAABBCC}, image);
    file.background = 1;
    file.transparent = transparent;
    all.push_back({transparent < 0 ? "offset image on the background" : "offset image on transparency", file});
  }
  {
    GifFile file = oneImage(7, 5, randomTable(8, 12), wholeImage(7, 5, 3, randomIndices(35, 8, 12)));
    std::vector<std::uint8_t> comment = {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 0};
    std::vector<std::uint8_t> text = {0x21, 0x01, 12, 0, 0, 0, 0, 7, 0, 5, 0, 8, 8, 1, 0, 2, 'h', 'i', 0};
    std::vector<std::uint8_t> netscape = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                          3, 1, 0, 0, 5, 2, 0x10, 0, 0, 0, 0};
    std::vector<std::uint8_t> other = {0x21, 0xFF, 11, 'X', 'M', 'P', ' ', 'D', 'a', 't', 'a', 'X', 'M', 'P',
                                       4, 1, 2, 3, 4, 0};
    std::vector<std::uint8_t> odd = {0x21, 0xFF, 5, 'S', 'H', 'O', 'R', 'T', 2, 9, 9, 0};
    // Flag bit 0 is clear, so index 3 in this block is not transparent and the file's transparent
    // stays -1.
    std::vector<std::uint8_t> control = {0x21, 0xF9, 4, 0x04, 20, 0, 3, 0};
    file.extensions = {comment, text, netscape, other, odd, control};
    all.push_back({"every extension", file});
  }
  {
    GifFile file;
    file.screenWidth = 5;
    file.screenHeight = 4;
    file.globalTable = {0xFF0000, 0x00FF00};
    all.push_back({"trailer after the screen", file});
  }
  {
    GifImage image = wholeImage(11, 9, 3, randomIndices(99, 8, 13));
    image.blockSize = 1;
    image.endCode = false;
    GifFile file = oneImage(11, 9, randomTable(8, 13), image);
    file.version89 = false;
    all.push_back({"GIF87a, one-byte sub-blocks, no end code", file});
  }
  all.push_back({"indices past the table", oneImage(5, 2, {0x336699, 0x993366},
                                                    wholeImage(5, 2, 3, {0, 1, 2, 7, 1, 5, 0, 1, 3, 0}))});
  all.push_back({"no colour table", oneImage(3, 2, {}, wholeImage(3, 2, 2, {0, 1, 2, 3, 2, 1}))});
  {
    GifFile file = oneImage(3, 2, {0x010101, 0xFEFEFE}, wholeImage(3, 2, 2, {0, 1, 1, 0, 1, 0}));
    // The table has 2 entries, so index 9 matches none of them and nothing is transparent.
    file.transparent = 9;
    all.push_back({"transparent index past the table", file});
  }
  {
    GifImage image = wholeImage(13, 21, 5, randomIndices(273, 32, 14));
    image.interlaced = true;
    all.push_back({"interlaced 13x21", oneImage(13, 21, randomTable(32, 14), image)});
  }
  // Clear is 2, end is 3 and the first entry 4: the clear code and the first pixel take 2 bits,
  // and adding entry 4 widens the next code to 3.
  all.push_back({"one-bit codes", oneImage(6, 4, {0x000000, 0xFFFFFF}, wholeImage(6, 4, 1, randomIndices(24, 2, 15)))});
  return all;
}

// The colours of the table the first image maps through.
inline const std::vector<std::uint32_t>& tableOf(const GifFile& file) {
  // Needs at least one image; expectedPixels and the giflib check both branch off before this when
  // there is none.
  const GifImage& image = file.images.front();
  return image.localTable.empty() ? file.globalTable : image.localTable;
}

// The screen's pixels as the decoder must show them (a file without an
// image: its buffer's first content, opaque black).
inline std::vector<std::uint32_t> expectedPixels(const GifFile& file) {
  std::vector<std::uint32_t> out(std::size_t(file.screenWidth) * file.screenHeight, 0xFF000000u);
  if (file.images.empty()) return out;
  const GifImage& image = file.images.front();
  const std::vector<std::uint32_t>& table = tableOf(file);
  // The size as written: putTable pads to a power of two, so 3 colours count as 4 and index 3 can
  // still be transparent. An empty table is handled apart because tableBits(0) is 1, which would
  // give 2 entries.
  std::size_t count = table.empty() ? 0 : std::size_t{1} << tableBits(table.size());
  bool keyed = file.transparent >= 0 && std::size_t(file.transparent) < count;
  auto color = [&](int index) -> std::uint32_t {
    if (keyed && index == file.transparent) return 0;
    return std::size_t(index) < table.size() ? 0xFF000000u | table[index] : 0xFF000000u;
  };
  for (int y = 0; y < file.screenHeight; ++y) {
    for (int x = 0; x < file.screenWidth; ++x) {
      int ix = x - image.left, iy = y - image.top;
      bool inside = ix >= 0 && iy >= 0 && ix < image.width && iy < image.height;
      // The indices are in row order even for an interlaced image; streamOrder rearranges a copy
      // for the file.
      int index = inside ? image.indices[iy * image.width + ix] : keyed ? file.transparent : file.background;
      out[std::size_t(y) * file.screenWidth + x] = color(index);
    }
  }
  return out;
}

}  // namespace torv::giftest
