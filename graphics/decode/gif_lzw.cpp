#include "graphics/decode/gif_lzw.h"

namespace torv::graphics {

namespace {

constexpr std::int32_t kMaxCodes = 4096;
constexpr std::int32_t kMaxCodeSize = 12;

// The code tables live outside the native stack (they are larger than a
// Java thread's native headroom); decoding runs on the VM thread only, one
// image at a time.
struct LzwTables {
  std::uint16_t prefix[kMaxCodes];
  std::uint8_t suffix[kMaxCodes];
  std::uint8_t stack[kMaxCodes + 1];
};
LzwTables tables;

// Codes of a growing width from the data sub-blocks.
class CodeReader {
 public:
  explicit CodeReader(ByteReader& reader) : reader_(reader) {}

  // False when the sub-blocks end (a zero size or data cut short) first.
  bool next(std::int32_t size, std::int32_t& code) {
    while (bits_ < size) {
      if (blockLeft_ == 0) {
        std::uint8_t length;
        if (!reader_.byte(length) || length == 0 || length > reader_.remaining()) return false;
        blockLeft_ = length;
      }
      std::uint8_t b = 0;
      reader_.byte(b);
      --blockLeft_;
      acc_ |= std::uint32_t{b} << bits_;
      bits_ += 8;
    }
    code = static_cast<std::int32_t>(acc_ & ((1u << size) - 1));
    acc_ >>= size;
    bits_ -= size;
    return true;
  }
  // Leaves the reader at the next sub-block's size byte.
  void finishBlock() { reader_.skip(blockLeft_); }

 private:
  ByteReader& reader_;
  std::size_t blockLeft_ = 0;
  std::uint32_t acc_ = 0;
  std::int32_t bits_ = 0;
};

// The row order: 0, 1, 2, ... or the four interlace passes.
class RowWalk {
 public:
  explicit RowWalk(const GifRows& rows) : rows_(rows) {}

  bool done() const { return done_; }
  void put(std::uint8_t index) {
    rows_.line[rows_.left + x_] = index;
    if (++x_ < rows_.width) return;
    x_ = 0;
    rows_.fill.setRow(rows_.top + y_, rows_.line, nullptr, false);
    advance();
  }

 private:
  void advance() {
    static constexpr std::int32_t kStart[] = {0, 4, 2, 1};
    static constexpr std::int32_t kStep[] = {8, 8, 4, 2};
    if (!rows_.interlaced) {
      done_ = ++y_ >= rows_.height;
      return;
    }
    y_ += kStep[pass_];
    while (y_ >= rows_.height) {
      if (++pass_ == 4) {
        done_ = true;
        return;
      }
      y_ = kStart[pass_];
    }
  }

  const GifRows& rows_;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  std::int32_t pass_ = 0;
  bool done_ = false;
};

}  // namespace

DecodeResult decodeGifPixels(ByteReader& reader, std::int32_t minCodeSize, const GifRows& rows) {
  if (minCodeSize < 1 || minCodeSize > 8) return DecodeResult::BadData;
  const std::int32_t clear = 1 << minCodeSize, end = clear + 1;
  std::int32_t size = minCodeSize + 1, limit = 1 << size, next = clear + 2;
  std::int32_t previous = -1;
  std::uint8_t previousFirst = 0;
  CodeReader codes(reader);
  RowWalk walk(rows);
  while (!walk.done()) {
    std::int32_t code;
    if (!codes.next(size, code)) return DecodeResult::BadData;
    if (code == clear) {
      size = minCodeSize + 1;
      limit = 1 << size;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == end) break;
    // Codes below clear are single indices; the others are table strings.
    if (previous < 0) {
      if (code > clear) return DecodeResult::BadData;
      walk.put(static_cast<std::uint8_t>(code));
      previous = code;
      previousFirst = static_cast<std::uint8_t>(code);
      // Only with one-bit codes is the first limit already reached here.
      if (next >= limit) {
        ++size;
        limit <<= 1;
      }
      continue;
    }
    if (code > next) return DecodeResult::BadData;
    std::int32_t depth = 0;
    std::int32_t c = code;
    if (code == next) {
      tables.stack[depth++] = previousFirst;
      c = previous;
    }
    // A chain's prefixes are always smaller codes, so it ends within the table.
    while (c > end) {
      tables.stack[depth++] = tables.suffix[c];
      c = tables.prefix[c];
    }
    auto first = static_cast<std::uint8_t>(c);
    tables.stack[depth++] = first;
    while (depth > 0 && !walk.done()) walk.put(tables.stack[--depth]);
    // A full table stops growing until the next clear.
    if (next < kMaxCodes) {
      tables.prefix[next] = static_cast<std::uint16_t>(previous);
      tables.suffix[next] = first;
      ++next;
    }
    if (next >= limit && size < kMaxCodeSize) {
      ++size;
      limit <<= 1;
    }
    previous = code;
    previousFirst = first;
  }
  codes.finishBlock();
  return DecodeResult::Done;
}

}  // namespace torv::graphics
