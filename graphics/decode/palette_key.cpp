#include "graphics/decode/palette_key.h"

#include "graphics/pixel565.h"

namespace torv::graphics {

namespace {

bool clashes(std::span<const std::uint32_t> palette, std::span<const bool> opaque, std::size_t key,
             std::uint32_t color) {
  std::uint16_t pixel = colorToPixel(color);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    if (i != key && i < opaque.size() && opaque[i] && colorToPixel(palette[i]) == pixel) return true;
  }
  return false;
}

// Channel c (0 blue, 1 green, 2 red) of color moved by delta; false when it
// leaves 0..255.
bool moved(std::uint32_t color, int channel, int delta, std::uint32_t& out) {
  int shift = channel * 8;
  int value = static_cast<int>((color >> shift) & 0xFFu) + delta;
  if (value < 0 || value > 255) return false;
  out = (color & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(value) << shift);
  return true;
}

}  // namespace

std::uint32_t uniqueKeyColor(std::span<const std::uint32_t> palette, std::span<const bool> opaque, std::size_t key) {
  std::uint32_t entry = palette[key];
  if (!clashes(palette, opaque, key, entry)) return entry;
  // One channel at a time, growing distances, + before -.
  for (int k = 8; k < 2048; ++k) {
    if ((k & 3) == 3) continue;
    int delta = (k & 4) == 0 ? k >> 3 : -(k >> 3);
    std::uint32_t candidate;
    if (moved(entry, k & 3, delta, candidate) && !clashes(palette, opaque, key, candidate)) return candidate;
  }
  // All three channels moved together (a channel out of range becomes 0).
  for (int k = 8; k < 2048; k += 4) {
    int delta = (k & 4) == 0 ? k >> 3 : -(k >> 3);
    std::uint32_t candidate = entry & 0xFF000000u;
    for (int channel = 0; channel < 3; ++channel) {
      std::uint32_t one;
      if (moved(entry & 0x00FFFFFFu, channel, delta, one)) candidate |= one & (0xFFu << (channel * 8));
    }
    if (!clashes(palette, opaque, key, candidate)) return candidate;
  }
  return entry;
}

}  // namespace torv::graphics
