// Natives of com.torv.midp.lcdui.DecodeProbe: the decoders' fixtures made
// at run time (GIFs by the fixtures' generator, JPEGs by libjpeg's
// compressor, PNGs by libpng's writer) and the pixels each must decode to
// (the generator's, libjpeg's and libpng's own decoding), as getRGB shows
// them.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/natives/native_services.h"
#include "graphics/pixel565.h"
#include "graphics/tests/gif/gif_fixtures.h"
#include "graphics/tests/jpeg_fixtures.h"
#include "graphics/tests/png_fixtures.h"
#include "lcdui/natives/lcdui_objects.h"

namespace ui = torv::lcdui;
namespace gt = torv::giftest;

namespace {

// The fixtures are made once, on first use, so an index names the same fixture in each GIF native.
const std::vector<gt::GifFixture>& gifs() {
  static const std::vector<gt::GifFixture> all = gt::gifFixtures();
  return all;
}

const gt::GifFixture& gifAt(std::int32_t index) {
  // The indexing below relies on the throw not returning.
  if (index < 0 || std::size_t(index) >= gifs().size()) Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
  return gifs()[std::size_t(index)];
}

// The source is a C++ vector, which the collector does not move. The element address is taken only
// after the allocation, and nothing allocates between that and the copy.
std::uint32_t newBytes(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t array = Torv_NewByteArray(static_cast<std::int32_t>(bytes.size()));
  if (array == 0) Torv_ThrowByCode(TORV_OUT_OF_MEMORY);
  std::memcpy(ui::arrayElements<std::uint8_t>(array), bytes.data(), bytes.size());
  return array;
}

// getRGB's view: a transparent pixel 0, any other the 565 form of its colour, opaque.
std::uint32_t newShownPixels(const std::vector<std::uint32_t>& argb) {
  // The allocation comes first, then the element pointer, which stays good because the loop
  // allocates nothing in the runtime.
  std::uint32_t array = Torv_NewIntArray(static_cast<std::int32_t>(argb.size()));
  if (array == 0) Torv_ThrowByCode(TORV_OUT_OF_MEMORY);
  auto* out = ui::arrayElements<std::uint32_t>(array);
  // Only the top byte decides: 0x00123456 becomes 0, while 0x80FF0000 becomes opaque, its colour
  // rounded through 565 as a stored pixel's would be.
  for (std::size_t i = 0; i < argb.size(); ++i)
    out[i] = (argb[i] >> 24) == 0 ? 0 : 0xFF000000u | torv::graphics::pixelToColor(torv::graphics::colorToPixel(argb[i]));
  return array;
}

// Like newShownPixels, with each pixel's own alpha.
std::uint32_t newShownArgb(const std::vector<std::uint32_t>& argb) {
  std::uint32_t array = Torv_NewIntArray(static_cast<std::int32_t>(argb.size()));
  if (array == 0) Torv_ThrowByCode(TORV_OUT_OF_MEMORY);
  auto* out = ui::arrayElements<std::uint32_t>(array);
  // 0x80FF0000 keeps its alpha 0x80 here, and only the colour goes through 565. Alpha 0 still
  // clears the whole pixel.
  for (std::size_t i = 0; i < argb.size(); ++i)
    out[i] = (argb[i] >> 24) == 0 ? 0
                                  : (argb[i] & 0xFF000000u) |
                                        torv::graphics::pixelToColor(torv::graphics::colorToPixel(argb[i]));
  return array;
}

// Copies the file out of the runtime's heap, so the caller may allocate afterwards. Null and an
// object that is not a byte array both end in the null pointer exception, as arrayLength gives -1
// for each.
std::vector<std::uint8_t> bytesOf(std::uint32_t file) {
  std::int32_t length = ui::arrayLength(file, ui::Elements::Bytes);
  if (length < 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  const auto* bytes = ui::arrayElements<const std::uint8_t>(file);
  return {bytes, bytes + length};
}

// Hands its argument back so the check fits inside a field read; intField does none itself.
std::uint32_t nonNull(std::uint32_t image) {
  if (image == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  return image;
}

}  // namespace

extern "C" {

std::int32_t TorvTest_DecodeProbe_gifCount() { return static_cast<std::int32_t>(gifs().size()); }

// The file is written anew on each call, from the same fixture that gifPixels takes its expected
// pixels from.
std::uint32_t TorvTest_DecodeProbe_gif(std::int32_t index) { return newBytes(gt::writeGif(gifAt(index).file)); }

std::uint32_t TorvTest_DecodeProbe_gifPixels(std::int32_t index) {
  return newShownPixels(gt::expectedPixels(gifAt(index).file));
}

// The width of the GIF's logical screen, which single frames may not fill.
std::int32_t TorvTest_DecodeProbe_gifWidth(std::int32_t index) { return gifAt(index).file.screenWidth; }

// components 1 (grey), 3 (YCbCr 4:2:0, or 4:4:4 when full) or 4 (CMYK).
std::uint32_t TorvTest_DecodeProbe_jpeg(std::int32_t width, std::int32_t height, std::int32_t components,
                                        std::int32_t progressive, std::int32_t full) {
  // Height may reach 4096 but width only 1024, so the largest picture has 4,194,304 pixels, or 16
  // MiB as an int array. Two components are refused.
  if (width < 1 || height < 1 || width > 1024 || height > 4096 || (components != 1 && components != 3 && components != 4))
    Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  torv::jpegtest::JpegOptions options;
  options.width = width;
  options.height = height;
  options.components = components;
  options.progressive = progressive != 0;
  // The sense turns round here: a non-zero full means no subsampling.
  options.subsampled = full == 0;
  return newBytes(torv::jpegtest::compress(options));
}

// libjpeg's own RGB decoding of a whole JPEG file.
std::uint32_t TorvTest_DecodeProbe_jpegPixels(std::uint32_t file) {
  std::int32_t length = ui::arrayLength(file, ui::Elements::Bytes);
  if (length < 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  const auto* bytes = ui::arrayElements<const std::uint8_t>(file);
  // The copy is made before newShownPixels allocates, which could move the file's array.
  std::vector<std::uint8_t> copy(bytes, bytes + length);
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb = torv::jpegtest::referenceRgb(copy, width, height);
  // Widened before multiplying, so the product is not formed in int.
  std::vector<std::uint32_t> argb(std::size_t(width) * height);
  // Three bytes make a pixel: pixel 2 takes bytes 6, 7 and 8, and 0x12, 0x34, 0x56 become
  // 0xFF123456. JPEG has no alpha, so each pixel is opaque.
  for (std::size_t i = 0; i < argb.size(); ++i)
    argb[i] = 0xFF000000u | (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  return newShownPixels(argb);
}

// kind 0: 8-bit RGBA; 1: 4-bit palette with partial tRNS; 2: 8-bit palette
// with a colour key; 3: 16-bit grey with a key; 4: 8-bit colour.
std::uint32_t TorvTest_DecodeProbe_png(std::int32_t kind, std::int32_t width, std::int32_t height,
                                       std::int32_t interlaced) {
  if (width < 1 || height < 1 || width > 1024 || height > 1024 || kind < 0 || kind > 4)
    Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  torv::pngtest::PngOptions o;
  o.width = width;
  o.height = height;
  o.interlaced = interlaced != 0;
  // Kind 0 takes the default branch and keeps the colour type and depth PngOptions starts with.
  switch (kind) {
    case 1:
      o.colorType = PNG_COLOR_TYPE_PALETTE;
      o.depth = 4;
      // Entry 0 is clear, 1 and 3 are partly transparent and 2 is opaque. Palette entries from 4
      // on have no tRNS value, which PNG defines as opaque.
      o.trnsAlpha = {0, 128, 255, 40};
      break;
    case 2:
      o.colorType = PNG_COLOR_TYPE_PALETTE;
      // Only 0 and 255 occur, so no pixel is partly transparent; entries 1 and 3 are both clear.
      o.trnsAlpha = {255, 0, 255, 0};
      break;
    case 3:
      o.colorType = PNG_COLOR_TYPE_GRAY;
      o.depth = 16;
      o.trnsKey = true;
      // The key is compared in all 16 bits. A decoder that first cut samples to 8 bits would see
      // 0x23 and also clear a sample such as 0x2300.
      o.key[0] = 0x2345;
      break;
    case 4: o.colorType = PNG_COLOR_TYPE_RGB; break;
    default: break;
  }
  return newBytes(torv::pngtest::writePng(o));
}

// libpng's own 8-bit RGBA decoding of a whole PNG file.
std::uint32_t TorvTest_DecodeProbe_pngPixels(std::uint32_t file) {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb = torv::pngtest::referenceArgb(bytesOf(file), width, height);
  // An empty result is taken as a failed decoding, since a valid PNG has at least one pixel.
  if (argb.empty()) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  // PNG pixels can be partly transparent, so their alpha is kept, unlike the GIF and JPEG natives,
  // which use newShownPixels.
  return newShownArgb(argb);
}

// Reads the Image object's own field, so it needs no live pixel buffer, only a non-null image.
std::int32_t TorvTest_DecodeProbe_width(std::uint32_t image) { return ui::intField(nonNull(image), torv::layout::kImageWidth); }
std::int32_t TorvTest_DecodeProbe_height(std::uint32_t image) { return ui::intField(nonNull(image), torv::layout::kImageHeight); }
// Takes a decoded image, where jpegPixels takes the file's bytes.
std::int32_t TorvTest_DecodeProbe_jpegColorSpace(std::uint32_t image) {
  return ui::intField(nonNull(image), torv::layout::kImageJpegColorSpace);
}
std::int32_t TorvTest_DecodeProbe_jpegComponents(std::uint32_t image) {
  return ui::intField(nonNull(image), torv::layout::kImageJpegNumComponents);
}

}  // extern "C"
