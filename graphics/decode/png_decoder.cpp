// PNG files into a buffer:
//
//   signature   0x89 "PNG" 0x0D 0x0A 0x1A 0x0A
//   chunks      length (32-bit BE), type, data, CRC-32 of type and data
//               IHDR first, PLTE, tRNS, one run of IDATs, IEND last
//
// The buffer is made at the first IDAT, when the header, palette and
// transparency are all known, so a file refused before its image data takes
// nothing from the image budget. The data is inflated whole (the zlib
// stream is ended on every way out), then unfiltered and delivered a row at
// a time. Single-colour transparency of grey and colour images is compared
// on the full samples and delivered as an alpha row; a palette's fully
// transparent entries become the colour key, moved off any opaque entry's
// RGB565 pixel first. Once the image data is complete, the rest of the zlib
// stream is not read.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "graphics/decode/byte_reader.h"
#include "graphics/decode/image_decode.h"
#include "graphics/decode/palette_key.h"
#include "graphics/decode/png_rows.h"
#include "port/zip_inflate.h"

namespace torv::graphics {

namespace {

using png::Format;
using png::Transparency;

constexpr std::uint32_t chunkType(const char (&name)[5]) {
  return (std::uint32_t(std::uint8_t(name[0])) << 24) | (std::uint32_t(std::uint8_t(name[1])) << 16) |
         (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}
constexpr std::uint32_t kIhdr = chunkType("IHDR"), kPlte = chunkType("PLTE"), kTrns = chunkType("tRNS"),
                        kIdat = chunkType("IDAT"), kIend = chunkType("IEND");

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct Chunk {
  std::uint32_t type = 0;
  std::span<const std::uint8_t> data;
};

// The next chunk, its CRC checked (not for IEND and PLTE, whose CRCs other
// decoders do not check either); false when it is cut short or damaged.
bool readChunk(ByteReader& reader, Chunk& chunk) {
  if (reader.remaining() < 8) return false;
  const std::uint8_t* header = reader.here();
  std::uint32_t length = be32(header);
  if (length > 0x7FFFFFFFu || reader.remaining() - 8 < std::uint64_t{length} + 4) return false;
  chunk.type = be32(header + 4);
  chunk.data = {header + 8, length};
  if (chunk.type != kIend && chunk.type != kPlte) {
    std::uint32_t crc = crc32Update(0, header + 4, 4);
    crc = crc32Update(crc, header + 8, static_cast<std::int32_t>(length));
    if (crc != be32(header + 8 + length)) return false;
  }
  reader.skip(std::size_t{length} + 12);
  return true;
}

// The zlib stream of the image data, ended on every way out.
class Inflater {
 public:
  Inflater() = default;
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (started_) zipInflateEnd(&stream_);
  }
  bool start() {
    std::memset(&stream_, 0, sizeof stream_);
    started_ = zipInflateInit(&stream_, 1) == 0;
    return started_;
  }
  z_stream* stream() { return &stream_; }

 private:
  z_stream stream_;
  bool started_ = false;
};

struct Decoder {
  Format format;
  bool header = false;
  std::array<std::uint32_t, 256> palette{};
  std::size_t paletteCount = 0;
  bool paletteSeen = false;
  bool transparencySeen = false;
  Transparency transparency;
  std::array<bool, 256> keyEntry{};  // palette entries of alpha 0 (no partial alpha)
  bool keyed = false;
  // The search for a unique key (the palette and black, which indices past
  // it show), or the grey ramp.
  std::array<std::uint32_t, 257> keyColors{};
  std::array<bool, 257> keyOpaque{};

  // From the first IDAT on.
  ImageFill* fill = nullptr;
  png::Layout layout;
  std::unique_ptr<std::uint8_t[]> data;
  std::uint64_t produced = 0;
  Inflater inflater;
  bool complete = false;
};

DecodeResult readHeader(Decoder& d, std::span<const std::uint8_t> data) {
  if (d.header || data.size() < 13) return DecodeResult::BadData;
  Format& f = d.format;
  f.width = be32(data.data());
  f.height = be32(data.data() + 4);
  f.depth = data[8];
  f.colorType = data[9];
  std::uint8_t compression = data[10], filter = data[11], interlace = data[12];
  if (f.width == 0 || f.height == 0 || f.width > 0x7FFFFFFFu || f.height > 0x7FFFFFFFu || compression != 0 ||
      filter != 0 || interlace > 1)
    return DecodeResult::BadData;
  f.interlaced = interlace == 1;
  bool depthOk = false;
  switch (f.colorType) {
    case png::kGrey: depthOk = f.depth == 1 || f.depth == 2 || f.depth == 4 || f.depth == 8 || f.depth == 16; break;
    case png::kPalette: depthOk = f.depth == 1 || f.depth == 2 || f.depth == 4 || f.depth == 8; break;
    case png::kRgb:
    case png::kGreyAlpha:
    case png::kRgbAlpha: depthOk = f.depth == 8 || f.depth == 16; break;
    default: break;
  }
  if (!depthOk) return DecodeResult::BadData;
  d.header = true;
  return DecodeResult::Done;
}

DecodeResult readPalette(Decoder& d, std::span<const std::uint8_t> data) {
  const std::uint8_t type = d.format.colorType;
  // Grey images have a palette of their own.
  if (type == png::kGrey || type == png::kGreyAlpha || d.paletteSeen || d.transparencySeen || d.fill != nullptr)
    return DecodeResult::BadData;
  if (data.size() > 768 || data.size() % 3 != 0 || (type == png::kPalette && data.empty())) return DecodeResult::BadData;
  d.paletteSeen = true;
  if (type != png::kPalette) return DecodeResult::Done;  // a suggestion for colour images, not used
  d.paletteCount = data.size() / 3;
  for (std::size_t i = 0; i < d.paletteCount; ++i) {
    const std::uint8_t* p = data.data() + 3 * i;
    d.palette[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  return DecodeResult::Done;
}

DecodeResult readTransparency(Decoder& d, std::span<const std::uint8_t> data) {
  const Format& f = d.format;
  if (f.alphaChannel() || d.fill != nullptr) return DecodeResult::BadData;
  if (f.colorType == png::kPalette && !d.paletteSeen) return DecodeResult::BadData;
  if (d.transparencySeen) return DecodeResult::Done;  // a second one is ignored
  d.transparencySeen = true;
  Transparency& t = d.transparency;
  if (f.colorType == png::kPalette) {
    // More values than entries: ignored whole, nothing past the palette written.
    if (data.size() > d.paletteCount) return DecodeResult::Done;
    bool partial = false, zero = false;
    for (std::uint8_t a : data) {
      partial |= a != 0 && a != 255;
      zero |= a == 0;
    }
    if (partial) {
      t.kind = Transparency::kIndexAlpha;
      t.indexAlpha.fill(255);
      std::copy(data.begin(), data.end(), t.indexAlpha.begin());
    } else if (zero) {
      for (std::size_t i = 0; i < data.size(); ++i) d.keyEntry[i] = data[i] == 0;
      d.keyed = true;
    }
    return DecodeResult::Done;
  }
  const std::size_t samples = f.colorType == png::kRgb ? 3 : 1;
  if (data.size() != 2 * samples) return DecodeResult::Done;  // malformed: ignored
  for (std::size_t i = 0; i < samples; ++i)
    t.key[i] = static_cast<std::uint16_t>((data[2 * i] << 8) | data[2 * i + 1]);
  // A grey key beyond the depth matches no pixel.
  if (f.colorType == png::kGrey && t.key[0] >= (1u << f.depth)) return DecodeResult::Done;
  t.kind = Transparency::kSampleKey;
  return DecodeResult::Done;
}

// The palette the rows map through: the file's, or the grey ramp of the depth.
void sendPalette(Decoder& d) {
  const Format& f = d.format;
  if (f.colorType == png::kPalette) {
    if (d.keyed) {
      // The last key entry's pixel becomes the key; every key entry maps to
      // it. Indices past the palette show opaque black, so black counts too.
      auto& colors = d.keyColors;
      auto& opaque = d.keyOpaque;
      std::size_t count = d.paletteCount, last = 0;
      for (std::size_t i = 0; i < count; ++i) {
        colors[i] = d.palette[i];
        opaque[i] = !d.keyEntry[i];
        if (d.keyEntry[i]) last = i;
      }
      if (count < (std::size_t{1} << f.depth)) {
        colors[count] = 0;
        opaque[count++] = true;
      }
      std::uint32_t key = uniqueKeyColor({colors.data(), count}, {opaque.data(), count}, last);
      d.palette[last] = key;
      d.fill->setPalette({d.palette.data(), d.paletteCount});
      for (std::size_t i = 0; i < d.paletteCount; ++i)
        if (d.keyEntry[i] && i != last) d.fill->setTransparentColor(key, static_cast<std::int32_t>(i));
      d.fill->setTransparentColor(key, static_cast<std::int32_t>(last));
      return;
    }
    d.fill->setPalette({d.palette.data(), d.paletteCount});
    return;
  }
  if (f.rgb()) return;
  std::size_t count = f.depth >= 8 ? 256 : std::size_t{1} << f.depth;
  std::uint32_t step = 0xFFFFFFu / static_cast<std::uint32_t>(count - 1);
  auto& grey = d.keyColors;
  for (std::size_t k = 0; k < count; ++k) grey[k] = static_cast<std::uint32_t>(k) * step;
  d.fill->setPalette({grey.data(), count});
}

// The first IDAT: the buffer, the palette, the data area and the stream.
DecodeResult startImage(Decoder& d, DecodeSink& sink) {
  const Format& f = d.format;
  if (f.colorType == png::kPalette && !d.paletteSeen) return DecodeResult::BadData;
  d.fill = sink.allocate(static_cast<std::int32_t>(f.width), static_cast<std::int32_t>(f.height),
                         png::needsAlphaPlane(f, d.transparency));
  if (d.fill == nullptr) return DecodeResult::OutOfMemory;
  sendPalette(d);
  // The buffer fits, so the sizes are far from overflowing 64 bits.
  d.layout = png::layoutOf(f);
  if (d.layout.total > SIZE_MAX - 1) return DecodeResult::OutOfMemory;
  d.data.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(d.layout.total)]);
  if (!d.data || !d.inflater.start()) return DecodeResult::OutOfMemory;
  return DecodeResult::Done;
}

// One IDAT's data inflated after what came before.
DecodeResult inflateData(Decoder& d, std::span<const std::uint8_t> input) {
  std::size_t used = 0;
  for (;;) {
    std::uint64_t room = d.layout.total - d.produced;
    std::int32_t consumed = 0, produced = 0;
    int result = zipInflateRun(d.inflater.stream(), input.data() + used, static_cast<std::int32_t>(input.size() - used),
                               d.data.get() + d.produced, static_cast<std::int32_t>(std::min<std::uint64_t>(room, 0x7FFFFFFF)),
                               &consumed, &produced);
    used += static_cast<std::size_t>(consumed);
    d.produced += static_cast<std::uint64_t>(produced);
    if (result < 0) return DecodeResult::BadData;
    if (d.produced == d.layout.total) {
      d.complete = true;
      return DecodeResult::Done;
    }
    if (result == 1) return DecodeResult::BadData;  // the stream ended short of the image
    if (used == input.size()) return DecodeResult::Done;
    if (consumed == 0 && produced == 0) return DecodeResult::BadData;
  }
}

DecodeResult decodeChunks(ByteReader& reader, Decoder& d, DecodeSink& sink) {
  for (;;) {
    Chunk chunk;
    if (!readChunk(reader, chunk)) return DecodeResult::BadData;
    bool inData = d.fill != nullptr && !d.complete;
    if (inData && chunk.type != kIdat) return DecodeResult::BadData;  // the IDATs must follow each other
    if (chunk.type == kIhdr) {
      if (DecodeResult r = readHeader(d, chunk.data); r != DecodeResult::Done) return r;
      continue;
    }
    if (!d.header) {
      if (chunk.type == kPlte || chunk.type == kTrns || chunk.type == kIdat || chunk.type == kIend)
        return DecodeResult::BadData;
      continue;
    }
    DecodeResult r = DecodeResult::Done;
    switch (chunk.type) {
      case kPlte: r = readPalette(d, chunk.data); break;
      case kTrns: r = readTransparency(d, chunk.data); break;
      case kIdat:
        if (d.complete) break;  // the image is whole; later data is not read
        if (d.fill == nullptr && (r = startImage(d, sink)) != DecodeResult::Done) return r;
        if ((r = inflateData(d, chunk.data)) != DecodeResult::Done) return r;
        if (d.complete && !png::deliverRows(d.data.get(), d.format, d.layout, d.transparency, *d.fill))
          return DecodeResult::OutOfMemory;
        break;
      case kIend:
        if (!d.complete) return DecodeResult::BadData;  // no image data
        d.fill->finishAlpha();
        return DecodeResult::Done;
      default: break;  // ancillary chunks are not used
    }
    if (r != DecodeResult::Done) return r;
  }
}

}  // namespace

DecodeResult decodePng(std::span<const std::uint8_t> data, DecodeSink& sink) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (data.size() <= 8 || std::memcmp(data.data(), kSignature, sizeof kSignature) != 0) return DecodeResult::BadData;
  ByteReader reader(data.subspan(8));
  // The tables and the stream stay off the native stack, which is small on Java threads.
  std::unique_ptr<Decoder> decoder(new (std::nothrow) Decoder);
  if (!decoder) return DecodeResult::OutOfMemory;
  return decodeChunks(reader, *decoder, sink);
}

}  // namespace torv::graphics
