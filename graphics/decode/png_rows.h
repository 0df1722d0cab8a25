// The PNG decoder's pixel side: the sizes of the filtered data (one pass, or
// the seven Adam7 passes), unfiltering, and the rows handed to an ImageFill.
// Sizes are 64-bit: a row of 16-bit RGBA is 8 bytes a pixel, so rows of a
// wide image pass 65,535 bytes long before the image is too big.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/image_fill.h"

namespace torv::graphics::png {

enum ColorType : std::uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgbAlpha = 6 };

struct Format {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t depth = 0;
  std::uint8_t colorType = 0;
  bool interlaced = false;

  std::uint32_t samples() const;        // per pixel: 1 (grey, index) to 4 (RGBA)
  std::uint32_t filterUnit() const;     // bytes per complete pixel, at least 1
  bool rgb() const { return colorType == kRgb || colorType == kRgbAlpha; }
  bool alphaChannel() const { return colorType == kGreyAlpha || colorType == kRgbAlpha; }
  // Filtered bytes of a row of `columns` pixels, its filter byte included; 0 for none.
  std::uint64_t rowBytes(std::uint64_t columns) const;
};

// Where the pixels of one pass lie: columns start + k * step, rows likewise.
struct Pass {
  std::uint32_t startColumn, columnStep, startRow, rowStep;
  std::uint32_t columns, rows;
  std::uint64_t rowBytes;  // filter byte included
};

struct Layout {
  std::array<Pass, 7> passes{};
  int count = 0;
  std::uint64_t total = 0;  // filtered bytes of every pass
};

Layout layoutOf(const Format& format);

// How transparency reaches the rows: none, a per-index alpha table (a
// palette tRNS), or a key compared on the full samples (grey or colour).
struct Transparency {
  enum Kind : std::uint8_t { kNone, kIndexAlpha, kSampleKey } kind = kNone;
  std::array<std::uint8_t, 256> indexAlpha{};  // 255 past the tRNS entries
  std::array<std::uint16_t, 3> key{};          // grey, or R, G, B
};

// Unfilters every pass of data (layout.total bytes) in place, then gives the
// fill its height rows. False when the C heap has no room for the rows.
bool deliverRows(std::uint8_t* data, const Format& format, const Layout& layout, const Transparency& transparency,
                 ImageFill& fill);

// Whether rows carry an alpha row, so the buffer needs an alpha plane.
bool needsAlphaPlane(const Format& format, const Transparency& transparency);

}  // namespace torv::graphics::png
