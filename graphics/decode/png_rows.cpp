/*
 * Turns the inflated bytes of a PNG into rows for an ImageFill. layoutOf works out how the passes
 * lie one after another in the data and their total size, which the decoder allocates and inflates
 * into. Once that is full, deliverRows unfilters the passes in place and walks the image from top
 * to bottom, gathering each row from the passes that hold part of it, so interlaced images also
 * arrive in row order. The data can be delivered only once, as a second call would unfilter it
 * again.
 */
#include "graphics/decode/png_rows.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace torv::graphics::png {

std::uint32_t Format::samples() const {
  switch (colorType) {
    case kRgb: return 3;
    case kGreyAlpha: return 2;
    case kRgbAlpha: return 4;
    default: return 1;
  }
}

// The distance in bytes back to the pixel the filters call left: 16-bit RGB gives 48 / 8 = 6.
// Pixels smaller than a byte use the byte before, hence the minimum of 1.
std::uint32_t Format::filterUnit() const {
  std::uint32_t bits = samples() * depth;
  return bits < 8 ? 1 : bits / 8;
}

std::uint64_t Format::rowBytes(std::uint64_t columns) const {
  if (columns == 0) return 0;
  // Samples are packed and rounded up to whole bytes, then one filter byte is added: 10 columns of
  // 1-bit grey take 17 >> 3 = 2, so 3 in all.
  return ((std::uint64_t{samples()} * depth * columns + 7) >> 3) + 1;
}

Layout layoutOf(const Format& format) {
  // Start column, column step, start row and row step of each pass.
  static constexpr std::uint32_t kAdam7[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                                 {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
  static constexpr std::uint32_t kWhole[4] = {0, 1, 0, 1};
  Layout layout;
  layout.count = format.interlaced ? 7 : 1;
  for (int p = 0; p < layout.count; ++p) {
    const std::uint32_t* a = format.interlaced ? kAdam7[p] : kWhole;
    Pass& pass = layout.passes[p];
    pass.startColumn = a[0];
    pass.columnStep = a[1];
    pass.startRow = a[2];
    pass.rowStep = a[3];
    auto count = [](std::uint32_t size, std::uint32_t start, std::uint32_t step) {
      // Counts start, start + step, ... below size. In the second pass (start 4, step 8) a width
      // of 5 gives (5 - 4 + 7) / 8 = 1 column. The test against start keeps the unsigned
      // subtraction from wrapping.
      return size > start ? static_cast<std::uint32_t>((std::uint64_t{size} - start + step - 1) / step) : 0u;
    };
    pass.columns = count(format.width, pass.startColumn, pass.columnStep);
    pass.rows = count(format.height, pass.startRow, pass.rowStep);
    // A pass without columns or rows has no bytes at all, not even filter bytes.
    if (pass.columns == 0) pass.rows = 0;
    pass.rowBytes = format.rowBytes(pass.columns);
    layout.total += pass.rowBytes * pass.rows;
  }
  return layout;
}

// Used both to allocate the buffer and to deliver the rows, so the two agree. A palette whose only
// transparency is entries of alpha 0 stays at kNone and goes by the colour key instead.
bool needsAlphaPlane(const Format& format, const Transparency& transparency) {
  return format.alphaChannel() || transparency.kind != Transparency::kNone;
}

namespace {

// Chooses the neighbour nearest to a + b - c, with ties going to a, then b; the order must match
// the encoder's. For a = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and
// b is taken.
std::uint8_t paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// One row of n bytes after its filter byte; above is the unfiltered row
// before it, nullptr for the first row of a pass (taken as zeros).
void unfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t n, std::size_t unit) {
  switch (filter) {
    case 1:
      // Left to right, because row[i - unit] must already be unfiltered; the first unit bytes have
      // no left neighbour and stay as they are.
      for (std::size_t i = unit; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - unit]);
      break;
    case 2:
      if (above != nullptr)
        for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        unsigned left = i >= unit ? row[i - unit] : 0u, up = above != nullptr ? above[i] : 0u;
        // The sum is halved before it is cut to a byte: 200 and 100 give 150, where an 8-bit sum
        // would give 22.
        row[i] = static_cast<std::uint8_t>(row[i] + ((left + up) >> 1));
      }
      break;
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        int left = i >= unit ? row[i - unit] : 0, up = above != nullptr ? above[i] : 0;
        int corner = above != nullptr && i >= unit ? above[i - unit] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + paeth(left, up, corner));
      }
      break;
    default:  // 0, and unknown filters, leave the row as it is
      break;
  }
}

void unfilterPass(std::uint8_t* data, const Pass& pass, std::size_t unit) {
  const std::uint8_t* above = nullptr;
  // An empty pass has 0 rows, so rowBytes - 1 is not taken of 0. Each pass starts again without a
  // row above.
  for (std::uint32_t r = 0; r < pass.rows; ++r, data += pass.rowBytes) {
    unfilterRow(data[0], data + 1, above, static_cast<std::size_t>(pass.rowBytes - 1), unit);
    above = data + 1;
  }
}

// Sample k of a row (0 .. samples x columns - 1) at the image's depth.
inline std::uint32_t sampleAt(const std::uint8_t* row, std::size_t k, std::uint8_t depth) {
  switch (depth) {
    case 8: return row[k];
    case 16: return (std::uint32_t{row[2 * k]} << 8) | row[2 * k + 1];
    default: {
      std::size_t bit = k * depth;
      // The first sample sits in the highest bits. At depth 2, sample 5 starts at bit 10: byte 1,
      // shifted right by 8 - 2 - 2 = 4.
      return (row[bit >> 3] >> (8 - depth - (bit & 7))) & ((1u << depth) - 1);
    }
  }
}

struct Rows {
  std::uint8_t* values;  // width indices, or width x 3 bytes R, G, B
  std::uint8_t* alpha;   // width bytes, or nullptr
};

// 8-bit samples with an alpha channel, the common case, in a loop of their own.
bool expandAlpha8(const std::uint8_t* row, const Format& f, const Pass& pass, Rows out) {
  if (f.depth != 8 || !f.alphaChannel()) return false;
  const std::size_t step = pass.columnStep;
  std::uint8_t* alpha = out.alpha + pass.startColumn;
  if (f.colorType == kRgbAlpha) {
    std::uint8_t* v = out.values + 3 * std::size_t{pass.startColumn};
    for (std::size_t i = 0; i < pass.columns; ++i, row += 4, v += 3 * step, alpha += step) {
      v[0] = row[0];
      v[1] = row[1];
      v[2] = row[2];
      *alpha = row[3];
    }
  } else {
    std::uint8_t* v = out.values + pass.startColumn;
    for (std::size_t i = 0; i < pass.columns; ++i, row += 2, v += step, alpha += step) {
      *v = row[0];
      *alpha = row[1];
    }
  }
  return true;
}

// The pixels of one unfiltered pass row into the columns it holds.
void expand(const std::uint8_t* row, const Format& f, const Pass& pass, const Transparency& t, Rows out) {
  if (expandAlpha8(row, f, pass, out)) return;
  const std::uint32_t spp = f.samples();
  const bool wide = f.depth == 16;
  const bool keyed = t.kind == Transparency::kSampleKey, indexed = t.kind == Transparency::kIndexAlpha;
  std::size_t x = pass.startColumn;
  for (std::size_t i = 0; i < pass.columns; ++i, x += pass.columnStep) {
    std::size_t k = i * spp;
    if (f.rgb()) {
      std::uint32_t r = sampleAt(row, k, f.depth), g = sampleAt(row, k + 1, f.depth), b = sampleAt(row, k + 2, f.depth);
      std::uint8_t* v = out.values + 3 * x;
      v[0] = static_cast<std::uint8_t>(wide ? r >> 8 : r);
      v[1] = static_cast<std::uint8_t>(wide ? g >> 8 : g);
      v[2] = static_cast<std::uint8_t>(wide ? b >> 8 : b);
      if (f.alphaChannel()) {
        std::uint32_t a = sampleAt(row, k + 3, f.depth);
        out.alpha[x] = static_cast<std::uint8_t>(wide ? a >> 8 : a);
      } else if (keyed) {
        // Compares all 16 bits, though only the high byte is delivered: 0x1234 and 0x1256 both
        // show as 0x12, but only an exact match becomes transparent.
        out.alpha[x] = r == t.key[0] && g == t.key[1] && b == t.key[2] ? 0 : 255;
      }
      continue;
    }
    std::uint32_t s = sampleAt(row, k, f.depth);
    // Grey below 8 bits stays an unscaled index, since the grey ramp sent as the palette turns it
    // into a shade.
    out.values[x] = static_cast<std::uint8_t>(wide ? s >> 8 : s);
    if (f.alphaChannel()) {
      std::uint32_t a = sampleAt(row, k + 1, f.depth);
      out.alpha[x] = static_cast<std::uint8_t>(wide ? a >> 8 : a);
    } else if (keyed) {
      out.alpha[x] = s == t.key[0] ? 0 : 255;
    } else if (indexed) {
      // Indices past the tRNS values find the 255 the table was filled with.
      out.alpha[x] = t.indexAlpha[s & 0xFF];
    }
  }
}

}  // namespace

bool deliverRows(std::uint8_t* data, const Format& format, const Layout& layout, const Transparency& transparency,
                 ImageFill& fill) {
  std::uint8_t* starts[7];
  std::uint8_t* at = data;
  for (int p = 0; p < layout.count; ++p) {
    starts[p] = at;
    // Every pass is unfiltered before the first row goes out, because one image row can draw on
    // several passes.
    unfilterPass(at, layout.passes[p], format.filterUnit());
    at += layout.passes[p].rowBytes * layout.passes[p].rows;
  }
  const std::size_t width = format.width;
  const bool withAlpha = needsAlphaPlane(format, transparency);
  // 8-bit indices, grey or RGB without transparency go to the fill as they are.
  const bool direct = format.depth == 8 && !withAlpha;
  std::unique_ptr<std::uint8_t[]> values, alpha;
  // Even direct interlaced images need the row buffer, as their even rows are pieced together from
  // several passes. Both buffers are obtained before any row is delivered, so a false answer
  // leaves the fill untouched.
  if (!direct || format.interlaced) {
    values.reset(new (std::nothrow) std::uint8_t[width * (format.rgb() ? 3 : 1) + 1]);
    if (!values) return false;
  }
  if (withAlpha) {
    alpha.reset(new (std::nothrow) std::uint8_t[width + 1]);
    if (!alpha) return false;
  }
  Rows out{values.get(), alpha.get()};
  for (std::uint32_t y = 0; y < format.height; ++y) {
    bool whole = false;
    for (int p = 0; p < layout.count; ++p) {
      const Pass& pass = layout.passes[p];
      if (pass.columns == 0 || y < pass.startRow || (y - pass.startRow) % pass.rowStep != 0) continue;
      // Image row 5 in the last pass (start 1, step 2) is pass row 2; the + 1 steps over its
      // filter byte.
      const std::uint8_t* row = starts[p] + std::uint64_t{(y - pass.startRow) / pass.rowStep} * pass.rowBytes + 1;
      if (direct && pass.columnStep == 1) {
        // A whole row (a plain image, or an odd row of an interlaced one).
        fill.setRow(static_cast<std::int32_t>(y), row, nullptr, format.rgb());
        whole = true;
        break;
      }
      expand(row, format, pass, transparency, out);
    }
    // Together the passes cover every column, so the buffers need no clearing between rows. Row 4
    // takes columns 0, 4, ... from the third pass, 2, 6, ... from the fourth and the odd ones from
    // the sixth.
    if (!whole) fill.setRow(static_cast<std::int32_t>(y), out.values, out.alpha, format.rgb());
  }
  return true;
}

}  // namespace torv::graphics::png
