/*
 * Writes RGB565 pixels into an ImageBuffer from decoder rows, ARGB arrays or another buffer, and
 * keeps its transparency flags in step with what was written. Decoded images take several calls:
 * setPalette, then setTransparentColor, which marks an entry of that palette, then setRow per row,
 * and finishAlpha once the alpha bytes are in. setRgbData, copyFrom and copyTransformed settle the
 * flags themselves. The buffer needs its size and surface before the rows are written.
 */
#include "graphics/image_fill.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/anchor.h"
#include "graphics/pixel565.h"

namespace torv::graphics {

namespace {

bool planeCovers(std::span<const std::uint8_t> plane, const ImageBuffer& buffer) {
  return plane.data() != nullptr && plane.size() >= std::size_t(buffer.width()) * std::size_t(buffer.height());
}

}  // namespace

// The plane is checked once, against the size the buffer has now. After that alpha_ is either
// empty or holds width * height bytes, which the row and array writers index without another
// check.
ImageFill::ImageFill(ImageBuffer& buffer, std::span<std::uint8_t> alphaPlane, std::function<void()> dropAlpha)
    : buffer_(buffer), alpha_(planeCovers(alphaPlane, buffer) ? alphaPlane : std::span<std::uint8_t>{}),
      dropAlpha_(std::move(dropAlpha)) {}

void ImageFill::setPalette(std::span<const std::uint32_t> colors) {
  // An empty palette still gets a block of one entry, so palette_ is not null and setRow keeps
  // reading its bytes as indices rather than as RGB 3-3-2.
  palette_.reset(new (std::nothrow) std::uint32_t[colors.empty() ? 1 : colors.size()]);
  paletteCount_ = palette_ ? colors.size() : 0;
  if (palette_) std::copy(colors.begin(), colors.end(), palette_.get());
}

void ImageFill::setTransparentColor(std::uint32_t rgb, std::int32_t index) {
  buffer_.setFlags(buffer_.flags() | image_flags::kTransparent | image_flags::kColorKey);
  buffer_.setColorKey(colorToPixel(rgb));
  // The top byte 0xFF marks the entry as transparent for setRow. A setPalette after this replaces
  // the array and loses the mark.
  if (index >= 0 && palette_ && std::size_t(index) < paletteCount_)
    palette_[std::size_t(index)] = (palette_[std::size_t(index)] & 0x00FFFFFFu) | 0xFF000000u;
}

void ImageFill::setRow(std::int32_t row, const std::uint8_t* data, const std::uint8_t* alphaRow, bool rgb) {
  if (buffer_.hasFlag(image_flags::kMutable) || row < 0 || row >= buffer_.height()) return;
  auto width = std::size_t(buffer_.width());
  if (alphaRow != nullptr && !alpha_.empty()) {
    // This only notes that alpha bytes came in; finishAlpha takes the flag back when all of them
    // are 255.
    buffer_.setFlags(buffer_.flags() | image_flags::kTransparent);
    std::memcpy(alpha_.data() + std::size_t(row) * width, alphaRow, width);
  }
  std::uint16_t* out = buffer_.row(row);
  if (rgb) {
    // The JPEG rows: one loop without the palette's branches.
    for (std::size_t x = 0; x < width; ++x, data += 3)
      out[x] = static_cast<std::uint16_t>(((data[0] & 0xF8u) << 8) | ((data[1] & 0xFCu) << 3) | (data[2] >> 3));
    return;
  }
  for (std::size_t x = 0; x < width; ++x) {
    std::uint32_t color;
    if (palette_) {
      // An index past the palette is opaque black, as the PNG reference
      // decoder shows it.
      std::uint32_t entry = data[x] < paletteCount_ ? palette_[data[x]] : 0;
      // Plain entries are at most 0x00FFFFFF, so a larger value is the mark of
      // setTransparentColor. The key pixel itself is stored, whatever colour the entry had.
      if (entry > 0x00FFFFFFu) {
        out[x] = buffer_.colorKey();
        continue;
      }
      color = entry;
    } else {
      std::uint32_t v = data[x];
      // Each field moves to the top of its 8-bit channel and the low bits stay 0: 0xFF becomes
      // 0xE0E0C0, and 0xE0 becomes 0xE00000.
      color = ((v >> 5) << 21) | (((v >> 2) & 7u) << 13) | ((v & 3u) << 6);
    }
    out[x] = colorToPixel(color);
  }
}

void ImageFill::finishAlpha() {
  // With a colour key the transparency is in the pixels, so the plane has no say.
  if (!buffer_.hasFlag(image_flags::kTransparent) || buffer_.hasFlag(image_flags::kColorKey)) return;
  bool zero = false, partial = false;
  for (std::uint8_t a : alpha_) {
    zero |= a == 0;
    partial |= a != 0 && a != 255;
    if (zero && partial) break;
  }
  std::uint16_t flags = buffer_.flags() & ~image_flags::kPartialAlpha;
  // Every byte was 255. The local view is emptied before the callback clears the Image's plane, so
  // nothing here writes to it afterwards.
  if (!zero && !partial) {
    buffer_.setFlags(flags & ~image_flags::kTransparent);
    alpha_ = {};
    if (dropAlpha_) dropAlpha_();
    return;
  }
  buffer_.setFlags(partial ? flags | image_flags::kPartialAlpha : flags);
}

void ImageFill::setRgbData(std::span<const std::int32_t> argb, bool processAlpha) {
  auto width = std::size_t(buffer_.width()), height = std::size_t(buffer_.height());
  if (argb.size() < width * height) return;  // the native refuses a short array first
  bool withPlane = processAlpha && !alpha_.empty();
  bool zero = false, partial = false;
  for (std::size_t y = 0; y < height; ++y) {
    std::uint16_t* out = buffer_.row(static_cast<std::int32_t>(y));
    for (std::size_t x = 0; x < width; ++x) {
      auto value = static_cast<std::uint32_t>(argb[y * width + x]);
      out[x] = colorToPixel(value);
      if (!withPlane) continue;
      auto a = static_cast<std::uint8_t>(value >> 24);
      alpha_[y * width + x] = a;
      zero |= a == 0;
      partial |= a != 0 && a != 255;
    }
  }
  std::uint16_t flags = buffer_.flags() & ~(image_flags::kTransparent | image_flags::kPartialAlpha);
  // Bytes 0 and 255 alone give kTransparent; a single 128 adds kPartialAlpha. With processAlpha
  // and all bytes 255 the plane is dropped instead.
  if (withPlane && (zero || partial)) {
    flags |= image_flags::kTransparent;
    if (partial) flags |= image_flags::kPartialAlpha;
  } else if (processAlpha) {
    alpha_ = {};
    if (dropAlpha_) dropAlpha_();
  }
  buffer_.setFlags(flags);
}

void ImageFill::copyFrom(const ImageBuffer& source) {
  std::int32_t rows = std::min(source.height(), buffer_.height());
  std::size_t bytes = std::size_t(std::min(source.width(), buffer_.width())) * 2;
  // Equal strides put the rows at the same offsets in both buffers, so one copy takes them all,
  // row padding included.
  if (source.stride() == buffer_.stride() && source.stride() > 0 && rows > 0)
    std::memcpy(buffer_.row(0), source.row(0), std::size_t(source.stride()) * std::size_t(rows));
  else
    for (std::int32_t y = 0; y < rows; ++y) std::memcpy(buffer_.row(y), source.row(y), bytes);
  if (!source.hasFlag(image_flags::kTransparent)) return;
  std::uint16_t flags = buffer_.flags() | image_flags::kTransparent;
  // kPartialAlpha is taken from the source even when it is clear there, so an old bit does not
  // survive.
  flags = (flags & ~image_flags::kPartialAlpha) | (source.flags() & image_flags::kPartialAlpha);
  if (source.hasFlag(image_flags::kColorKey)) {
    flags |= image_flags::kColorKey;
    buffer_.setColorKey(source.colorKey());
  }
  buffer_.setFlags(flags);
}

TransferResult ImageFill::copyTransformed(const ImageBuffer& source, std::span<const std::uint8_t> sourceAlpha,
                                         SourceRegion region, std::int32_t transformCode) {
  BlitAlpha alpha;
  alpha.sourcePlane = sourceAlpha;
  alpha.honour = false;
  alpha.copyPlane = true;
  alpha.destinationPlane = alpha_;
  ClipRect whole{0, 0, buffer_.width(), buffer_.height()};
  TransferResult result =
      blitRegion(buffer_, whole, source, region, transformCode, 0, 0, anchor::kTop | anchor::kLeft, alpha);
  if (result != TransferResult::Done) return result;
  constexpr std::uint16_t kCopied = image_flags::kTransparent | image_flags::kPartialAlpha | image_flags::kColorKey;
  // The three transparency bits are replaced as a group and the others, such as kMutable, stay. A
  // failed blit returns before this, with the flags untouched.
  buffer_.setFlags((buffer_.flags() & ~kCopied) | (source.flags() & kCopied));
  if (source.hasFlag(image_flags::kColorKey)) buffer_.setColorKey(source.colorKey());
  return result;
}

}  // namespace torv::graphics
