// A GIF writer with its own LZW encoder, for the decoder's fixtures. It
// writes what real encoders write and what they may: any minimum code size,
// clears at intervals or only when asked (a full table then stays full),
// forced code boundaries, sub-blocks of any size, an end code or none.
// The same bytes are decoded by giflib on the host and by our decoder under
// qemu, so the encoder and the decoder cannot share a mistake.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace torv::giftest {

enum class ClearMode { WhenFull, Never, Every };

struct GifImage {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint32_t> localTable;  // 0x00RRGGBB, a power of two 2..256 entries, or none
  bool interlaced = false;
  int minCodeSize = 8;
  std::vector<std::uint8_t> indices;  // width x height in row order
  ClearMode clearMode = ClearMode::WhenFull;
  int clearEvery = 0;                // with ClearMode::Every: a clear after this many codes
  std::set<std::size_t> boundaries;  // pixel positions (in stream order) where a code must end
  int blockSize = 255;
  bool endCode = true;
};

struct GifFile {
  bool version89 = true;
  int screenWidth = 0, screenHeight = 0;
  std::vector<std::uint32_t> globalTable;
  int background = 0;
  int transparent = -1;  // a graphic control extension before the image when >= 0
  std::vector<std::vector<std::uint8_t>> extensions;  // whole blocks (0x21 ...) written before the image
  std::vector<GifImage> images;
};

// Codes of growing widths, least significant bit first, in sub-blocks.
class CodePacker {
 public:
  void put(int code, int size) {
    acc_ |= static_cast<std::uint64_t>(code) << bits_;
    bits_ += size;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(acc_));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  std::vector<std::uint8_t> blocks(int blockSize) {
    if (bits_ > 0) bytes_.push_back(static_cast<std::uint8_t>(acc_));
    bits_ = 0;
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < bytes_.size(); i += blockSize) {
      std::size_t n = std::min<std::size_t>(blockSize, bytes_.size() - i);
      out.push_back(static_cast<std::uint8_t>(n));
      out.insert(out.end(), bytes_.begin() + i, bytes_.begin() + i + n);
    }
    out.push_back(0);
    return out;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t acc_ = 0;
  int bits_ = 0;
};

class LzwEncoder {
 public:
  // The stream of one image's pixels (in the order given) as codes.
  void encode(const std::vector<std::uint8_t>& pixels, const GifImage& image, CodePacker& out) {
    clear_ = 1 << image.minCodeSize;
    reset();
    out.put(clear_, size_);
    int emitted = 0;
    int prefix = -1;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      int k = pixels[i];
      if (prefix < 0) {
        prefix = k;
        continue;
      }
      auto found = dict_.find({prefix, k});
      bool boundary = image.boundaries.count(i) != 0;
      if (found != dict_.end() && !boundary) {
        prefix = found->second;
        continue;
      }
      out.put(prefix, size_);
      ++emitted;
      add(prefix, k);
      prefix = k;
      bool clearNow = (image.clearMode == ClearMode::WhenFull && next_ == 4096) ||
                      (image.clearMode == ClearMode::Every && emitted % image.clearEvery == 0);
      if (clearNow) {
        out.put(clear_, size_);
        reset();
      }
    }
    if (prefix >= 0) out.put(prefix, size_);
    // The decoder adds the last code's entry before it reads the end code,
    // which may widen it.
    if (image.endCode) out.put(clear_ + 1, size_ < 12 && next_ >= (1 << size_) ? size_ + 1 : size_);
    full_ = next_ == 4096;
  }
  bool tableFull() const { return full_; }
  // The string of a table code, after encode.
  std::vector<std::uint8_t> stringOf(int code) const {
    std::vector<std::uint8_t> s;
    while (code >= clear_ + 2) {
      s.insert(s.begin(), strings_.at(code).second);
      code = strings_.at(code).first;
    }
    s.insert(s.begin(), static_cast<std::uint8_t>(code));
    return s;
  }

 private:
  void reset() {
    dict_.clear();
    strings_.clear();
    next_ = clear_ + 2;
    size_ = minSize();
  }
  int minSize() const {
    int m = 0;
    while ((1 << m) < clear_) ++m;
    return m + 1;
  }
  void add(int prefix, int k) {
    if (next_ >= 4096) return;
    dict_[{prefix, k}] = next_;
    strings_[next_] = {prefix, static_cast<std::uint8_t>(k)};
    if (next_ == (1 << size_) && size_ < 12) ++size_;
    ++next_;
  }
  std::map<std::pair<int, int>, int> dict_;
  std::map<int, std::pair<int, std::uint8_t>> strings_;
  int clear_ = 0, next_ = 0, size_ = 0;
  bool full_ = false;
};

inline void putLe16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline int tableBits(std::size_t count) {
  int bits = 1;
  while ((std::size_t{1} << bits) < count) ++bits;
  return bits;
}

inline void putTable(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& table) {
  std::size_t count = std::size_t{1} << tableBits(table.size());
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t c = i < table.size() ? table[i] : 0;
    out.push_back(static_cast<std::uint8_t>(c >> 16));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    out.push_back(static_cast<std::uint8_t>(c));
  }
}

// The image's pixels in the order the file holds its rows.
inline std::vector<std::uint8_t> streamOrder(const GifImage& image) {
  if (!image.interlaced) return image.indices;
  std::vector<std::uint8_t> out;
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < image.height; y += kStep[pass])
      out.insert(out.end(), image.indices.begin() + y * image.width, image.indices.begin() + (y + 1) * image.width);
  return out;
}

inline std::vector<std::uint8_t> writeGif(const GifFile& file) {
  const char* header = file.version89 ? "GIF89a" : "GIF87a";
  std::vector<std::uint8_t> out(header, header + 6);
  putLe16(out, file.screenWidth);
  putLe16(out, file.screenHeight);
  bool global = !file.globalTable.empty();
  out.push_back(static_cast<std::uint8_t>(global ? 0x80 | 0x70 | (tableBits(file.globalTable.size()) - 1) : 0x70));
  out.push_back(static_cast<std::uint8_t>(file.background));
  out.push_back(0);
  if (global) putTable(out, file.globalTable);
  for (const auto& block : file.extensions) out.insert(out.end(), block.begin(), block.end());
  if (file.transparent >= 0) {
    std::vector<std::uint8_t> gce = {0x21, 0xF9, 4, 0x01, 10, 0, static_cast<std::uint8_t>(file.transparent), 0};
    out.insert(out.end(), gce.begin(), gce.end());
  }
  for (const GifImage& image : file.images) {
    out.push_back(0x2C);
    putLe16(out, image.left);
    putLe16(out, image.top);
    putLe16(out, image.width);
    putLe16(out, image.height);
    bool local = !image.localTable.empty();
    out.push_back(static_cast<std::uint8_t>((local ? 0x80 | (tableBits(image.localTable.size()) - 1) : 0) |
                                            (image.interlaced ? 0x40 : 0)));
    if (local) putTable(out, image.localTable);
    out.push_back(static_cast<std::uint8_t>(image.minCodeSize));
    CodePacker packer;
    LzwEncoder encoder;
    encoder.encode(streamOrder(image), image, packer);
    auto blocks = packer.blocks(image.blockSize);
    out.insert(out.end(), blocks.begin(), blocks.end());
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace torv::giftest
