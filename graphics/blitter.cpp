// Region blits with the eight transforms.
#include "graphics/blitter.h"

#include <array>
#include <cstddef>
#include <cstring>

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
    // Untransformed or flipped upside down: whole rows. memmove, because a
    // Graphics may draw an image onto itself.
    for (std::int32_t j = 0; j < rows; ++j)
      std::memmove(dst.row(dstY + j) + dstX, srcOrigin + srcStart + j * stepJ, std::size_t(columns) * 2);
    return TransferResult::Done;
  }
  std::uint16_t key = src.colorKey();
  const std::uint8_t* plane = alpha.sourcePlane.data();
  for (std::int32_t j = 0; j < rows; ++j) {
    std::uint16_t* out = dst.row(dstY + j) + dstX;
    const std::uint16_t* in = srcOrigin + srcStart + j * stepJ;
    std::ptrdiff_t a = alphaStart + j * alphaStepJ;
    for (std::ptrdiff_t i = 0; i < columns; ++i, in += stepI, a += alphaStepI) {
      std::uint16_t p = *in;
      switch (mode) {
        case Mode::ColorKey:
          if (p != key) out[i] = p;
          break;
        case Mode::Blend:
          if (plane[a] != 0) out[i] = composite(out[i], p, plane[a]);
          break;
        case Mode::Mask:
          if (plane[a] != 0) out[i] = p;
          break;
        case Mode::CopyWithPlane:
          out[i] = p;
          alpha.destinationPlane[std::size_t(dstY + j) * std::size_t(dst.width()) + std::size_t(dstX + i)] = plane[a];
          break;
        case Mode::Copy:
          out[i] = p;
          break;
      }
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
