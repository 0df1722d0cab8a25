// Region blits with the eight transforms.
#include "graphics/blitter.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>

#include "graphics/pixel565.h"
#include "graphics/visible_rect.h"

namespace torv::graphics {

namespace {

// Source column u and row v of destination pixel (i, j):
// u = (uFromEnd ? w - 1 : 0) + uI·i + uJ·j, and likewise v.
struct TransformSteps {
  bool uFromEnd;
  std::int32_t uI, uJ;
  bool vFromEnd;
  std::int32_t vI, vJ;
};
constexpr std::array<TransformSteps, 8> kTransforms = {{
    {false, 1, 0, false, 0, 1},    // none
    {false, 1, 0, true, 0, -1},    // mirror + rot180: rows bottom up
    {true, -1, 0, false, 0, 1},    // mirror
    {true, -1, 0, true, 0, -1},    // rot180
    {false, 0, 1, false, 1, 0},    // mirror + rot270: transposed
    {false, 0, 1, true, -1, 0},    // rot90
    {true, 0, -1, false, 1, 0},    // rot270
    {true, 0, -1, true, -1, 0},    // mirror + rot90
}};

enum class Mode { ColorKey, Blend, Mask, CopyWithPlane, Copy };

// One destination row of a blit: its pixels, and where the source (and its
// alpha plane) start and how they step per destination pixel.
struct RowCursor {
  std::uint16_t* out;
  const std::uint16_t* in;
  std::ptrdiff_t stepI;
  const std::uint8_t* alpha;
  std::ptrdiff_t alphaStepI;
  std::uint8_t* planeOut;
  std::ptrdiff_t columns;
  std::uint16_t key;
};

// One pixel of a mode.
template <Mode M>
inline void blitPixel(const RowCursor& r, std::int32_t i, std::uint16_t p, const std::uint8_t* alpha) {
  if constexpr (M == Mode::ColorKey) {
    if (p != r.key) r.out[i] = p;
  } else if constexpr (M == Mode::Blend) {
    r.out[i] = foldSpread(blendSpread(spreadPixel(r.out[i]), spreadPixel(p), kAlphaWeights.of[*alpha]));
  } else if constexpr (M == Mode::Mask) {
    if (*alpha != 0) r.out[i] = p;
  } else if constexpr (M == Mode::CopyWithPlane) {
    r.out[i] = p;
    r.planeOut[i] = *alpha;
  } else {
    r.out[i] = p;
  }
}

// A keyed row read forwards: where source and destination share their
// alignment, two pixels per 32-bit load, stored whole when neither is the key.
void keyedForwardRow(const RowCursor& r) {
  auto keep = [key = r.key](std::uint16_t p) { return p != key; };
  auto n = static_cast<std::int32_t>(r.columns);
  const std::uint16_t* in = r.in;
  std::uint16_t* out = r.out;
  std::int32_t i = 0;
  auto address = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
  if (((address(in) ^ address(out)) & 2u) == 0) {
    if ((address(out) & 2u) != 0 && n > 0) {
      if (keep(in[0])) out[0] = in[0];
      i = 1;
    }
    for (; i + 2 <= n; i += 2) {
      std::uint32_t two;
      std::memcpy(&two, std::assume_aligned<4>(in + i), 4);
      auto low = static_cast<std::uint16_t>(two), high = static_cast<std::uint16_t>(two >> 16);
      bool first = keep(low), second = keep(high);
      if (first && second) {
        std::memcpy(std::assume_aligned<4>(out + i), &two, 4);
      } else {
        if (first) out[i] = low;
        if (second) out[i + 1] = high;
      }
    }
  }
  for (; i < n; ++i)
    if (keep(in[i])) out[i] = in[i];
}

// A row in one mode, with the common source steps (forwards, backwards)
// as loops of their own so that their steps are constants.
template <Mode M>
void blitRow(const RowCursor& r) {
  auto n = static_cast<std::int32_t>(r.columns);
  const std::uint16_t* in = r.in;
  const std::uint8_t* alpha = r.alpha;
  if constexpr (M == Mode::ColorKey) {
    if (r.stepI == 1) {
      keyedForwardRow(r);
      return;
    }
  } else if constexpr (M == Mode::Blend) {
    if (r.stepI == 1 && r.alphaStepI == 1) {
      // One path for every pixel, no branch: alpha 0 blends at weight 0,
      // which keeps the pixel, and 255 at 32, which stores the source.
      std::uint16_t* out = r.out;
#pragma GCC unroll 8
      for (std::int32_t i = 0; i < n; ++i)
        out[i] = foldSpread(blendSpread(spreadPixel(out[i]), spreadPixel(in[i]), kAlphaWeights.of[alpha[i]]));
      return;
    }
  } else if constexpr (M == Mode::Mask) {
    if (r.stepI == 1 && r.alphaStepI == 1) {
      // The plane is known to be there: no test of its pointer per pixel.
      std::uint16_t* out = r.out;
#pragma GCC unroll 8
      for (std::int32_t i = 0; i < n; ++i)
        if (alpha[i] != 0) out[i] = in[i];
      return;
    }
  }
  if (r.stepI == 1 && (r.alphaStepI == 1 || alpha == nullptr)) {
#pragma GCC unroll 4
    for (std::int32_t i = 0; i < n; ++i) blitPixel<M>(r, i, in[i], alpha ? alpha + i : nullptr);
  } else if (r.stepI == -1 && (r.alphaStepI == -1 || alpha == nullptr)) {
    for (std::int32_t i = 0; i < n; ++i) blitPixel<M>(r, i, in[-i], alpha ? alpha - i : nullptr);
  } else {
    for (std::int32_t i = 0; i < n; ++i, in += r.stepI) {
      blitPixel<M>(r, i, *in, alpha);
      if (alpha != nullptr) alpha += r.alphaStepI;
    }
  }
}

}  // namespace

TransferResult blitRegion(ImageBuffer& dst, const ClipRect& clip, const ImageBuffer& src, SourceRegion region,
                          std::int32_t transformCode, std::int32_t x, std::int32_t y, std::int32_t anchorPoint,
                          const BlitAlpha& alpha) {
  std::int64_t sx = region.x, sy = region.y, sw = region.width, sh = region.height;
  if (sx < 0 || sy < 0 || sw < 0 || sh < 0 || sw > src.width() - sx || sh > src.height() - sy)
    return TransferResult::IllegalArgument;
  if (transformCode < 0 || transformCode > 7) return TransferResult::IllegalArgument;
  const TransformSteps& t = kTransforms[static_cast<std::size_t>(transformCode)];
  bool turned = (transformCode & 4) != 0;
  std::int64_t w = turned ? sh : sw, h = turned ? sw : sh;
  std::int64_t left = x, top = y;
  anchorToTopLeft(anchorPoint, w, h, left, top);
  VisibleRect visible = visiblePart(left, top, w, h, clip, dst);
  if (visible.empty()) return TransferResult::Done;

  std::uint16_t flags = src.flags();
  std::size_t srcPixels = std::size_t(src.width()) * std::size_t(src.height());
  std::size_t dstPixels = std::size_t(dst.width()) * std::size_t(dst.height());
  bool transparent = (flags & image_flags::kTransparent) != 0;
  bool keyed = (flags & image_flags::kColorKey) != 0;
  bool hasPlane = alpha.sourcePlane.size() >= srcPixels && srcPixels > 0;
  Mode mode = Mode::Copy;
  if (alpha.honour && transparent && keyed) mode = Mode::ColorKey;
  else if (alpha.honour && transparent && hasPlane) mode = (flags & image_flags::kPartialAlpha) ? Mode::Blend : Mode::Mask;
  else if (!alpha.honour && alpha.copyPlane && transparent && !keyed && hasPlane &&
           alpha.destinationPlane.size() >= dstPixels)
    mode = Mode::CopyWithPlane;

  // Source position and steps of the first visible destination pixel, in
  // pixels of the source rows (stride / 2) and in alpha-plane bytes.
  std::ptrdiff_t srcRowPixels = src.stride() / 2, srcWidth = src.width();
  std::int64_t i0 = visible.skipLeft, j0 = visible.skipTop;
  std::int64_t u = (t.uFromEnd ? sw - 1 : 0) + t.uI * i0 + t.uJ * j0;
  std::int64_t v = (t.vFromEnd ? sh - 1 : 0) + t.vI * i0 + t.vJ * j0;
  std::ptrdiff_t stepI = t.uI + t.vI * srcRowPixels, stepJ = t.uJ + t.vJ * srcRowPixels;
  std::ptrdiff_t alphaStepI = t.uI + t.vI * srcWidth, alphaStepJ = t.uJ + t.vJ * srcWidth;
  const std::uint16_t* srcOrigin = src.row(0);
  std::ptrdiff_t srcStart = static_cast<std::ptrdiff_t>((sy + v) * srcRowPixels + sx + u);
  std::ptrdiff_t alphaStart = static_cast<std::ptrdiff_t>((sy + v) * srcWidth + sx + u);
  auto dstX = static_cast<std::int32_t>(left + i0);
  auto dstY = static_cast<std::int32_t>(top + j0);
  auto columns = static_cast<std::ptrdiff_t>(visible.width);
  auto rows = static_cast<std::int32_t>(visible.height);

  if (mode == Mode::Copy && !turned && t.uI == 1) {
    // Untransformed or flipped upside down: whole rows. An image drawn onto
    // itself may overlap its rows (memmove); two buffers never do.
    bool self = src.row(0) == dst.row(0);
    std::size_t rowBytes = std::size_t(columns) * 2;
    if (!self && stepJ == srcRowPixels && rowBytes == std::size_t(src.stride()) && src.stride() == dst.stride()) {
      // Whole rows of equal strides: one block.
      std::memcpy(dst.row(dstY) + dstX, srcOrigin + srcStart, rowBytes * std::size_t(rows));
      return TransferResult::Done;
    }
    for (std::int32_t j = 0; j < rows; ++j) {
      std::uint16_t* to = dst.row(dstY + j) + dstX;
      const std::uint16_t* from = srcOrigin + srcStart + j * stepJ;
      if (self) std::memmove(to, from, std::size_t(columns) * 2);
      else std::memcpy(to, from, std::size_t(columns) * 2);
    }
    return TransferResult::Done;
  }
  RowCursor row{};
  row.stepI = stepI;
  row.alphaStepI = alphaStepI;
  row.columns = columns;
  row.key = src.colorKey();
  for (std::int32_t j = 0; j < rows; ++j) {
    row.out = dst.row(dstY + j) + dstX;
    row.in = srcOrigin + srcStart + j * stepJ;
    if (mode == Mode::Blend || mode == Mode::Mask || mode == Mode::CopyWithPlane)
      row.alpha = alpha.sourcePlane.data() + alphaStart + j * alphaStepJ;
    if (mode == Mode::CopyWithPlane)
      row.planeOut = alpha.destinationPlane.data() + std::size_t(dstY + j) * std::size_t(dst.width()) + dstX;
    switch (mode) {
      case Mode::ColorKey: blitRow<Mode::ColorKey>(row); break;
      case Mode::Blend: blitRow<Mode::Blend>(row); break;
      case Mode::Mask: blitRow<Mode::Mask>(row); break;
      case Mode::CopyWithPlane: blitRow<Mode::CopyWithPlane>(row); break;
      case Mode::Copy: blitRow<Mode::Copy>(row); break;
    }
  }
  return TransferResult::Done;
}

void drawImage(ImageBuffer& dst, const ClipRect& clip, const ImageBuffer& src, std::span<const std::uint8_t> sourcePlane,
               std::int32_t x, std::int32_t y, std::int32_t anchorPoint) {
  BlitAlpha alpha;
  alpha.sourcePlane = sourcePlane;
  blitRegion(dst, clip, src, {0, 0, src.width(), src.height()}, transform::kNone, x, y, anchorPoint, alpha);
}

}  // namespace torv::graphics
