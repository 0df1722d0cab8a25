// RGB565 device pixels: conversion from and to 0xAARRGGBB colours and the
// one-multiply blend every translucent write goes through.
#pragma once

#include <cstdint>

namespace torv::graphics {

// Red in bits 11-15, green in 5-10, blue in 0-4, by truncation; the alpha byte
// is ignored.
constexpr std::uint16_t colorToPixel(std::uint32_t rgb) {
  return static_cast<std::uint16_t>(((rgb >> 8) & 0xF800u) | ((rgb >> 5) & 0x07E0u) | ((rgb >> 3) & 0x001Fu));
}

// 0x00RRGGBB as the display shows a pixel: the low bits of each channel are 0.
constexpr std::uint32_t pixelToColor(std::uint16_t p) {
  std::uint32_t red = p >> 11, green = (p >> 5) & 0x3Fu, blue = p & 0x1Fu;
  return (red << 19) | (green << 10) | (blue << 3);
}

// Blends src over dst with a 5-bit weight a (0 keeps dst, 31 gives 31/32 of
// src). The three channels are spread into one word with guard gaps, so one
// multiply weighs all of them; the arithmetic is unsigned and wraps on purpose.
constexpr std::uint16_t blendPixel565(std::uint16_t dst, std::uint16_t src, std::uint32_t a) {
  constexpr std::uint32_t kSpreadMask = 0x07E0F81Fu;
  std::uint32_t d = (dst * 0x10001u) & kSpreadMask;
  std::uint32_t s = (src * 0x10001u) & kSpreadMask;
  std::uint32_t mix = (d + (((s - d) * a) >> 5)) & kSpreadMask;
  return static_cast<std::uint16_t>((mix | (mix >> 16)) & 0xFFFFu);
}

// Writes one pixel with an 8-bit alpha: 255 stores it, anything else blends
// at alpha >> 3.
constexpr std::uint16_t composite(std::uint16_t dst, std::uint16_t src, std::uint8_t alpha) {
  return alpha == 255 ? src : blendPixel565(dst, src, alpha >> 3u);
}

}  // namespace torv::graphics
