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

// The three channels of a pixel spread into one word with guard gaps: green
// in bits 21-26, red in 11-15, blue in 0-4. A weighted sum of two spread
// words with weights adding up to 32 fits every channel in its gap, so one
// multiply weighs all of them.
constexpr std::uint32_t kSpreadMask = 0x07E0F81Fu;

constexpr std::uint32_t spreadPixel(std::uint16_t p) { return (p * 0x10001u) & kSpreadMask; }

constexpr std::uint16_t foldSpread(std::uint32_t mix) { return static_cast<std::uint16_t>((mix | (mix >> 16)) & 0xFFFFu); }

// Spread src over spread dst with a weight a from 0 (dst) to 32 (src exactly).
// The arithmetic is unsigned and wraps on purpose: modulo 2^32 it equals
// (d·(32 − a) + s·a) >> 5 per channel, so each channel rounds down on its own.
constexpr std::uint32_t blendSpread(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
  return (d + (((s - d) * a) >> 5)) & kSpreadMask;
}

// The weight of an 8-bit alpha: alpha >> 3, except that 255 stores the source.
constexpr std::uint32_t alphaWeight(std::uint32_t alpha) { return (alpha >> 3) + ((alpha + 1) >> 8); }

// alphaWeight of every alpha, so that a blend loop finds it in one load.
struct AlphaWeights {
  std::uint8_t of[256];
};
constexpr AlphaWeights makeAlphaWeights() {
  AlphaWeights table{};
  for (std::uint32_t alpha = 0; alpha < 256; ++alpha) table.of[alpha] = static_cast<std::uint8_t>(alphaWeight(alpha));
  return table;
}
inline constexpr AlphaWeights kAlphaWeights = makeAlphaWeights();

// Blends src over dst with a 5-bit weight a (0 keeps dst, 31 gives 31/32 of
// src).
constexpr std::uint16_t blendPixel565(std::uint16_t dst, std::uint16_t src, std::uint32_t a) {
  return foldSpread(blendSpread(spreadPixel(dst), spreadPixel(src), a));
}

// Writes one pixel with an 8-bit alpha: 255 stores it, anything else blends
// at alpha >> 3.
constexpr std::uint16_t composite(std::uint16_t dst, std::uint16_t src, std::uint8_t alpha) {
  return alpha == 255 ? src : blendPixel565(dst, src, alpha >> 3u);
}

}  // namespace torv::graphics
