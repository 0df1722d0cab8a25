// A cursor over a decoder's input that never reads past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace torv::graphics {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t remaining() const { return data_.size() - pos_; }
  // The next byte; false at the end.
  bool byte(std::uint8_t& out) {
    if (pos_ >= data_.size()) return false;
    out = data_[pos_++];
    return true;
  }
  // A 16-bit little-endian value; false when fewer than 2 bytes remain.
  bool le16(std::uint16_t& out) {
    if (remaining() < 2) return false;
    out = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  // Skips count bytes; false (and nothing skipped) when fewer remain.
  bool skip(std::size_t count) {
    if (count > remaining()) return false;
    pos_ += count;
    return true;
  }
  const std::uint8_t* here() const { return data_.data() + pos_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

}  // namespace torv::graphics
