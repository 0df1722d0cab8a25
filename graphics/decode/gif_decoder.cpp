// The first image of a GIF87a or GIF89a file into a buffer of the logical
// screen's size:
//
//   header      "GIF87a" | "GIF89a"
//   screen      width, height (16-bit LE), packed (bit 7 global table, bits
//               0-2 its size 2 << n), background index, aspect
//   [global colour table: 3 bytes R, G, B per entry]
//   blocks      0x21 label sub-blocks... 0   an extension
//               0x2C descriptor [local table] LZW data   an image
//               0x3B                                     the trailer
//
// The buffer is made only once the first image (or the trailer) has been
// read up to its data, so a file refused before then takes nothing from the
// image budget. An image smaller than the screen sits at its left and top;
// the rest is the transparent index when there is one, else the background.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "graphics/decode/byte_reader.h"
#include "graphics/decode/gif_lzw.h"
#include "graphics/decode/image_decode.h"
#include "graphics/decode/palette_key.h"

namespace torv::graphics {

namespace {

struct ColorTable {
  std::array<std::uint32_t, 256> colors{};
  std::size_t count = 0;
};

struct GraphicControl {
  bool transparent = false;
  std::uint8_t index = 0;
};

// 2 << (packed & 7) entries; false when the data are cut short.
bool readTable(ByteReader& reader, std::uint8_t packed, ColorTable& table) {
  table.count = std::size_t{2} << (packed & 7);
  if (reader.remaining() < 3 * table.count) return false;
  const std::uint8_t* p = reader.here();
  for (std::size_t i = 0; i < table.count; ++i, p += 3)
    table.colors[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  reader.skip(3 * table.count);
  return true;
}

// Sub-blocks up to the zero size; false when one reaches past the data.
bool skipSubBlocks(ByteReader& reader) {
  for (;;) {
    std::uint8_t size;
    if (!reader.byte(size) || !reader.skip(size)) return false;
    if (size == 0) return true;
  }
}

bool readExtension(ByteReader& reader, GraphicControl& control) {
  std::uint8_t label;
  if (!reader.byte(label)) return false;
  switch (label) {
    case 0xF9: {
      std::uint8_t size, packed, index, terminator;
      std::uint16_t delay;
      if (!reader.byte(size) || size != 4 || !reader.byte(packed) || !reader.le16(delay) || !reader.byte(index) ||
          !reader.byte(terminator) || terminator != 0)
        return false;
      control.transparent = (packed & 1) != 0;
      control.index = index;
      return true;
    }
    case 0xFE:  // comment
    case 0x01:  // plain text
    case 0xFF:  // application (NETSCAPE2.0's loop count is not used)
      return skipSubBlocks(reader);
    default:
      return false;
  }
}

struct Screen {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t background = 0;
  ColorTable global;
};

// The palette the rows map through; a transparent index inside the table
// becomes the colour key, its colour first moved away from any opaque
// entry's pixel. Answers the index the area outside the image shows.
std::uint8_t deliverPalette(ImageFill& fill, ColorTable& table, const GraphicControl& control,
                            std::uint8_t background) {
  if (!control.transparent || control.index >= table.count) {
    fill.setPalette({table.colors.data(), table.count});
    return background;
  }
  std::array<bool, 256> opaque;
  opaque.fill(true);
  std::uint32_t key = uniqueKeyColor({table.colors.data(), table.count}, {opaque.data(), table.count}, control.index);
  table.colors[control.index] = key;
  fill.setPalette({table.colors.data(), table.count});
  fill.setTransparentColor(key, control.index);
  return control.index;
}

DecodeResult decodeImage(ByteReader& reader, Screen& screen, const GraphicControl& control, DecodeSink& sink) {
  std::uint16_t left, top, width, height;
  std::uint8_t packed;
  if (!reader.le16(left) || !reader.le16(top) || !reader.le16(width) || !reader.le16(height) || !reader.byte(packed))
    return DecodeResult::BadData;
  if (left + width > screen.width || top + height > screen.height) return DecodeResult::BadData;
  std::unique_ptr<ColorTable> local;
  ColorTable* table = &screen.global;
  if ((packed & 0x80) != 0) {
    local.reset(new (std::nothrow) ColorTable);
    if (!local) return DecodeResult::OutOfMemory;
    if (!readTable(reader, packed, *local)) return DecodeResult::BadData;
    table = local.get();
  }
  std::uint8_t minCodeSize;
  if (!reader.byte(minCodeSize)) return DecodeResult::BadData;
  ImageFill* fill = sink.allocate(screen.width, screen.height, false);
  if (fill == nullptr) return DecodeResult::OutOfMemory;
  std::uint8_t outside = deliverPalette(*fill, *table, control, screen.background);
  std::unique_ptr<std::uint8_t[]> line(new (std::nothrow) std::uint8_t[screen.width + 1u]);
  if (!line) return DecodeResult::OutOfMemory;
  std::memset(line.get(), outside, screen.width + 1u);
  for (std::int32_t y = 0; y < screen.height; ++y) {
    if (y < top || y >= top + height || width == 0) fill->setRow(y, line.get(), nullptr, false);
  }
  DecodeResult result = DecodeResult::Done;
  // An image without pixels, or data without a single sub-block, shows the fill alone.
  if (width != 0 && height != 0 && reader.remaining() > 0 && *reader.here() != 0) {
    GifRows rows{*fill, line.get(), left, top, width, height, (packed & 0x40) != 0};
    result = decodeGifPixels(reader, minCodeSize, rows);
  }
  if (result != DecodeResult::Done) return result;
  skipSubBlocks(reader);  // what follows the first image is not read
  fill->finishAlpha();
  return DecodeResult::Done;
}

}  // namespace

DecodeResult decodeGif(std::span<const std::uint8_t> data, DecodeSink& sink) {
  if (data.size() < 13 || std::memcmp(data.data(), "GIF8", 4) != 0 || (data[4] != '7' && data[4] != '9') ||
      data[5] != 'a')
    return DecodeResult::BadData;
  ByteReader reader(data.subspan(6));
  // The tables stay off the native stack, which is small on Java threads.
  std::unique_ptr<Screen> screen(new (std::nothrow) Screen);
  if (!screen) return DecodeResult::OutOfMemory;
  std::uint8_t packed = 0, aspect = 0;
  reader.le16(screen->width);
  reader.le16(screen->height);
  reader.byte(packed);
  reader.byte(screen->background);
  reader.byte(aspect);
  if ((packed & 0x80) != 0 && !readTable(reader, packed, screen->global)) return DecodeResult::BadData;
  GraphicControl control;
  for (;;) {
    std::uint8_t introducer = 0;
    reader.byte(introducer);
    if (introducer == 0x21) {
      if (!readExtension(reader, control)) return DecodeResult::BadData;
    } else if (introducer == 0x2C) {
      return decodeImage(reader, *screen, control, sink);
    } else if (introducer == 0x3B) {
      // No image: the screen's size with the buffer's first content.
      ImageFill* fill = sink.allocate(screen->width, screen->height, false);
      if (fill == nullptr) return DecodeResult::OutOfMemory;
      fill->finishAlpha();
      return DecodeResult::Done;
    } else {
      return DecodeResult::BadData;
    }
  }
}

}  // namespace torv::graphics
