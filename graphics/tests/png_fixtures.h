// PNG files written at run time by libpng's own writer, and libpng's own
// decoding of them to 8-bit RGBA: the reference the PNG decoder must equal.
// Also the chunk surgery the failure cases need (chunks split, replaced or
// added, CRCs made right again).
#pragma once

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace torv::pngtest {

struct PngOptions {
  int width = 8, height = 8;
  int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  int depth = 8;
  bool interlaced = false;
  int filters = PNG_ALL_FILTERS;  // PNG_FILTER_NONE .. PNG_FILTER_PAETH, or all for libpng's choice
  int paletteSize = 0;            // palette images: entries (default 2^depth, at most 256)
  std::vector<std::uint8_t> trnsAlpha;  // palette tRNS
  bool trnsKey = false;                 // grey or colour tRNS, the sample key below
  std::uint16_t key[3] = {0, 0, 0};
  // Raw samples, samples per pixel x width x height (0 .. 2^depth - 1);
  // empty: a deterministic pattern.
  std::vector<std::uint16_t> samples;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB; empty: a pattern
  unsigned seed = 1;
};

inline int samplesPerPixel(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

inline int paletteEntries(const PngOptions& o) {
  if (o.paletteSize > 0) return o.paletteSize;
  return o.depth >= 8 ? 256 : 1 << o.depth;
}

inline std::vector<std::uint16_t> samplesOf(const PngOptions& o) {
  if (!o.samples.empty()) return o.samples;
  int spp = samplesPerPixel(o.colorType);
  std::vector<std::uint16_t> out(std::size_t(o.width) * o.height * spp);
  std::uint32_t state = 0x9E3779B9u * o.seed + 12345;
  std::uint32_t limit = o.colorType == PNG_COLOR_TYPE_PALETTE ? std::uint32_t(paletteEntries(o)) : 1u << o.depth;
  for (std::size_t i = 0; i < out.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    // Runs of equal and smoothly changing samples, so that every filter has work.
    std::uint32_t v = (i % 5 == 0) ? (state >> 8) : (i * 37u + (i / std::size_t(o.width)) * 11u);
    out[i] = static_cast<std::uint16_t>(v % limit);
  }
  return out;
}

inline std::vector<std::uint32_t> paletteOf(const PngOptions& o) {
  if (!o.palette.empty()) return o.palette;
  std::vector<std::uint32_t> out(std::size_t(paletteEntries(o)));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::uint32_t>((i * 0x2F1B37u + 0x102030u) & 0xFFFFFFu);
  return out;
}

namespace detail {
inline void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
inline void flush(png_structp) {}
inline void quiet(png_structp, png_const_charp) {}

struct Source {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at;
};
inline void take(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->at + length > source->bytes->size()) png_error(png, "read past the end");
  std::memcpy(data, source->bytes->data() + source->at, length);
  source->at += length;
}
}  // namespace detail

struct WriteJob {
  const PngOptions* options;
  png_color_16* key;
  png_colorp palette;
  int paletteSize;
  png_bytepp rows;
  std::vector<std::uint8_t>* out;
};

// libpng's errors jump back here: nothing of C++ lives in this frame.
inline bool runWriter(const WriteJob& job) {
  const PngOptions& o = *job.options;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, detail::quiet);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, job.out, detail::append, detail::flush);
  png_set_IHDR(png, info, png_uint_32(o.width), png_uint_32(o.height), o.depth, o.colorType,
               o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, o.filters);
  if (o.colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, job.palette, job.paletteSize);
  if (!o.trnsAlpha.empty())
    png_set_tRNS(png, info, const_cast<png_bytep>(o.trnsAlpha.data()), int(o.trnsAlpha.size()), nullptr);
  if (o.trnsKey) png_set_tRNS(png, info, nullptr, 0, job.key);
  png_write_info(png, info);
  png_write_image(png, job.rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The file libpng writes for the options; empty when libpng refuses them.
inline std::vector<std::uint8_t> writePng(const PngOptions& o) {
  std::vector<std::uint8_t> out;
  std::vector<std::uint16_t> samples = samplesOf(o);
  std::vector<std::uint32_t> colors = paletteOf(o);
  int spp = samplesPerPixel(o.colorType);
  std::size_t rowBytes = (std::size_t(spp) * o.depth * o.width + 7) / 8;
  std::vector<std::uint8_t> rows(rowBytes * o.height, 0);
  for (int y = 0; y < o.height; ++y) {
    std::uint8_t* row = rows.data() + rowBytes * y;
    for (int k = 0; k < o.width * spp; ++k) {
      std::uint16_t v = samples[std::size_t(y) * o.width * spp + k];
      if (o.depth == 16) {
        row[2 * k] = static_cast<std::uint8_t>(v >> 8);
        row[2 * k + 1] = static_cast<std::uint8_t>(v);
      } else if (o.depth == 8) {
        row[k] = static_cast<std::uint8_t>(v);
      } else {
        std::size_t bit = std::size_t(k) * o.depth;
        row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - o.depth - bit % 8));
      }
    }
  }
  std::vector<png_bytep> pointers(o.height);
  for (int y = 0; y < o.height; ++y) pointers[y] = rows.data() + rowBytes * y;
  std::vector<png_color> plte(colors.size());
  for (std::size_t i = 0; i < colors.size(); ++i)
    plte[i] = {png_byte(colors[i] >> 16), png_byte(colors[i] >> 8), png_byte(colors[i])};
  png_color_16 key{};
  key.gray = o.key[0];
  key.red = o.key[0];
  key.green = o.key[1];
  key.blue = o.key[2];
  WriteJob job{&o, &key, plte.data(), int(plte.size()), pointers.data(), &out};
  if (!runWriter(job)) out.clear();
  return out;
}

// Rows of RGBA into rgba; the rows' pointers live in memory libpng
// allocates, so that its error jump leaves nothing of C++ behind here.
inline bool runReader(detail::Source& source, std::vector<std::uint8_t>& rgba, int& width, int& height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, detail::quiet);
  png_infop info = png_create_info_struct(png);
  png_bytepp rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, detail::take);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  width = int(png_get_image_width(png, info));
  height = int(png_get_image_height(png, info));
  rgba.resize(std::size_t(width) * std::size_t(height) * 4);
  rows = static_cast<png_bytepp>(png_malloc(png, sizeof(png_bytep) * std::size_t(height)));
  for (int y = 0; y < height; ++y) rows[y] = rgba.data() + std::size_t(y) * std::size_t(width) * 4;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_free(png, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// libpng's own reading of a file as 8-bit RGBA rows (16-bit samples cut to
// their high byte, tRNS as alpha); empty when libpng refuses the file.
inline std::vector<std::uint32_t> referenceArgb(const std::vector<std::uint8_t>& file, int& width, int& height) {
  std::vector<std::uint32_t> argb;
  std::vector<std::uint8_t> rgba;
  detail::Source source{&file, 0};
  if (!runReader(source, rgba, width, height)) return argb;
  argb.resize(std::size_t(width) * height);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const std::uint8_t* p = rgba.data() + 4 * i;
    argb[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  return argb;
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

inline std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The chunks of a well-formed file.
inline std::vector<Chunk> chunksOf(const std::vector<std::uint8_t>& file) {
  std::vector<Chunk> out;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    std::uint32_t length = be32(file.data() + at);
    if (at + 12 + length > file.size()) break;
    Chunk c;
    c.type.assign(reinterpret_cast<const char*>(file.data() + at + 4), 4);
    c.data.assign(file.begin() + std::ptrdiff_t(at + 8), file.begin() + std::ptrdiff_t(at + 8 + length));
    out.push_back(std::move(c));
    at += 12 + length;
  }
  return out;
}

inline void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

inline std::uint32_t crcOf(const Chunk& c) {
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.type.data()), 4);
  // zlib answers its initial value for a null buffer, which an empty vector may give.
  if (c.data.empty()) return std::uint32_t(crc);
  return std::uint32_t(crc32(crc, c.data.data(), uInt(c.data.size())));
}

// A file of these chunks with their right CRCs.
inline std::vector<std::uint8_t> fileOf(const std::vector<Chunk>& chunks) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  for (const Chunk& c : chunks) {
    putBe32(out, std::uint32_t(c.data.size()));
    out.insert(out.end(), c.type.begin(), c.type.end());
    out.insert(out.end(), c.data.begin(), c.data.end());
    putBe32(out, crcOf(c));
  }
  return out;
}

// The image data (all IDATs) as one zlib stream.
inline std::vector<std::uint8_t> imageData(const std::vector<Chunk>& chunks) {
  std::vector<std::uint8_t> out;
  for (const Chunk& c : chunks)
    if (c.type == "IDAT") out.insert(out.end(), c.data.begin(), c.data.end());
  return out;
}

// The chunks with their IDATs replaced by the stream cut into IDATs of `size` bytes.
inline std::vector<Chunk> withIdats(const std::vector<Chunk>& chunks, const std::vector<std::uint8_t>& stream,
                                    std::size_t size) {
  std::vector<Chunk> out;
  bool written = false;
  for (const Chunk& c : chunks) {
    if (c.type != "IDAT") {
      out.push_back(c);
      continue;
    }
    if (written) continue;
    written = true;
    for (std::size_t at = 0; at < stream.size(); at += size) {
      std::size_t end = std::min(stream.size(), at + size);
      out.push_back({"IDAT", {stream.begin() + std::ptrdiff_t(at), stream.begin() + std::ptrdiff_t(end)}});
    }
  }
  return out;
}

// Every chunk's CRC made right again, as far as the chunks can be followed.
inline void repairCrcs(std::vector<std::uint8_t>& file) {
  for (std::size_t at = 8; at + 12 <= file.size();) {
    std::size_t length = be32(file.data() + at);
    if (length > file.size() || at + 12 + length > file.size()) return;
    uLong crc = crc32(0, file.data() + at + 4, uInt(4 + length));
    for (std::size_t i = 0; i < 4; ++i) file[at + 8 + length + i] = std::uint8_t(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

// zlib's inflation and deflation of a whole stream.
inline std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream) {
  std::vector<std::uint8_t> out(1 << 20);
  uLongf size = uLongf(out.size());
  if (uncompress(out.data(), &size, stream.data(), uLong(stream.size())) != Z_OK) return {};
  out.resize(size);
  return out;
}
inline std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out(compressBound(uLong(data.size())));
  uLongf size = uLongf(out.size());
  compress(out.data(), &size, data.data(), uLong(data.size()));
  out.resize(size);
  return out;
}

}  // namespace torv::pngtest
