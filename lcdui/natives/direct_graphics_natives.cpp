// The natives of com.torv.nokia.NokiaGraphicsImpl (the Nokia DirectGraphics):
// shapes in an ARGB colour, 16-bit pixel arrays drawn with a manipulation,
// the surface read back as 16- and 32-bit pixels, and an image region drawn
// with a transform. They draw into the wrapped Graphics' buffer with its
// translation and clip. Array ranges are checked in 64 bits. Nothing here
// allocates, so object addresses stay valid for the whole call.
#include <cstdint>
#include <span>

#include "core/natives/native_services.h"
#include "graphics/anchor.h"
#include "graphics/blitter.h"
#include "graphics/device_color.h"
#include "graphics/direct_pixels.h"
#include "graphics/pixel565.h"
#include "graphics/rasteriser.h"
#include "image_layout.h"
#include "lcdui/natives/draw_target.h"
#include "lcdui/natives/lcdui_objects.h"

namespace {

namespace L = torv::layout;
namespace g = torv::graphics;
namespace ui = torv::lcdui;
using ui::Address;

constexpr std::int32_t kFormat444 = 444, kFormat4444 = 4444, kFormat565 = 565, kFormat888 = 888, kFormat8888 = 8888;

Address wrappedGraphics(Address self) {
  if (self == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  Address graphics = ui::referenceField(self, L::kNokiaGraphicsGraphics);
  if (graphics == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  return graphics;
}

// The Graphics' target drawing opaque in the RGB of argb (the surface's
// pixel for it, grey at small depths); nullptr buffer when it draws nothing.
ui::Target coloured(Address self, std::uint32_t argb, bool fill) {
  Address graphics = wrappedGraphics(self);
  ui::Target t = fill ? ui::fillTargetOf(graphics) : ui::targetOf(graphics);
  t.state.color = 0xFF000000u | (argb & 0x00FFFFFFu);
  t.state.pixel = g::devicePixelOfColor(t.state.color, 0, false, ui::displayInfo().depth);
  return t;
}

bool transparentColor(std::int32_t argb) { return (static_cast<std::uint32_t>(argb) >> 24) == 0; }

// The vertices of a polygon: NullPointerException for a null array,
// ArrayIndexOutOfBoundsException for a negative offset or one too short.
std::span<const std::int32_t> vertices(Address array, std::int32_t offset, std::int32_t count) {
  if (array == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t length = ui::arrayLength(array, ui::Elements::Ints);
  if (length < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  if (offset < 0 || std::int64_t{offset} + count > length) Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
  if (count < 1) return {};
  return {ui::arrayElements<const std::int32_t>(array) + offset, static_cast<std::size_t>(count)};
}

// The range offset + scan * (h - 1) + w of a pixel array: a negative offset
// or scan, an offset past the end or a last index past it is refused.
void checkPixelRange(std::int32_t length, std::int32_t offset, std::int32_t scan, std::int32_t w, std::int32_t h) {
  if (offset < 0 || scan < 0 || offset > length) Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
  if (w > 0 && h > 0 && std::int64_t{offset} + std::int64_t{scan} * (h - 1) + w > length)
    Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
}

// A pixel array of the given element kind that holds every row the call
// names: null raises NullPointerException, another kind of array
// IllegalArgumentException, rows outside it ArrayIndexOutOfBoundsException.
void checkPixelArray(Address pixels, ui::Elements kind, std::int32_t offset, std::int32_t scan, std::int32_t w,
                     std::int32_t h) {
  if (pixels == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t length = ui::arrayLength(pixels, kind);
  if (length < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  checkPixelRange(length, offset, scan, w, h);
}

bool isShortFormat(std::int32_t format) {
  return format == kFormat444 || format == kFormat565 || format == kFormat4444;
}

// Whether (x, y) lies in the buffer: outside it nothing is read and 0 is answered.
bool inside(const g::ImageBuffer* buffer, std::int64_t x, std::int64_t y) {
  return buffer != nullptr && x >= 0 && y >= 0 && x < buffer->width() && y < buffer->height();
}

}  // namespace

extern "C" {

std::int32_t Torv_SetColorAlpha(Address, Address graphics, std::int32_t alpha) {
  if (graphics == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  auto color = static_cast<std::uint32_t>(ui::intField(graphics, L::kGraphicsColor));
  color = (color & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha & 0xFF) << 24);
  ui::setIntField(graphics, L::kGraphicsColor, static_cast<std::int32_t>(color));
  return alpha & 0xFF;
}

std::int32_t Torv_GetNativePixelFormat(Address) { return kFormat565; }

void Torv_DrawTriangle(Address self, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       std::int32_t x3, std::int32_t y3, std::int32_t argb) {
  ui::Target t = coloured(self, static_cast<std::uint32_t>(argb), false);
  if (transparentColor(argb) || t.buffer == nullptr) return;
  // Each edge its own dash pattern.
  g::drawLine(*t.buffer, t.state, t.x(x1), t.y(y1), t.x(x2), t.y(y2));
  g::drawLine(*t.buffer, t.state, t.x(x2), t.y(y2), t.x(x3), t.y(y3));
  g::drawLine(*t.buffer, t.state, t.x(x3), t.y(y3), t.x(x1), t.y(y1));
}

void Torv_FillTriangle(Address self, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       std::int32_t x3, std::int32_t y3, std::int32_t argb) {
  ui::Target t = coloured(self, static_cast<std::uint32_t>(argb), true);
  if (transparentColor(argb) || t.buffer == nullptr) return;
  g::fillTriangle(*t.buffer, t.state, t.x(x1), t.y(y1), t.x(x2), t.y(y2), t.x(x3), t.y(y3));
}

void Torv_DrawPolygon(Address self, Address xs, std::int32_t xOffset, Address ys, std::int32_t yOffset,
                      std::int32_t count, std::int32_t argb) {
  std::span<const std::int32_t> px = vertices(xs, xOffset, count);
  std::span<const std::int32_t> py = vertices(ys, yOffset, count);
  ui::Target t = coloured(self, static_cast<std::uint32_t>(argb), false);
  if (count < 1 || transparentColor(argb) || t.buffer == nullptr) return;
  std::size_t last = px.size() - 1;
  g::drawLine(*t.buffer, t.state, t.x(px[last]), t.y(py[last]), t.x(px[0]), t.y(py[0]));
  for (std::size_t i = 1; i < px.size(); ++i)
    g::drawLine(*t.buffer, t.state, t.x(px[i - 1]), t.y(py[i - 1]), t.x(px[i]), t.y(py[i]));
}

void Torv_FillPolygon(Address self, Address xs, std::int32_t xOffset, Address ys, std::int32_t yOffset,
                      std::int32_t count, std::int32_t argb) {
  std::span<const std::int32_t> px = vertices(xs, xOffset, count);
  std::span<const std::int32_t> py = vertices(ys, yOffset, count);
  ui::Target t = coloured(self, static_cast<std::uint32_t>(argb), true);
  if (count < 1 || transparentColor(argb) || t.buffer == nullptr) return;
  g::fillPolygon(*t.buffer, t.state.clip, px, py, t.state.translateX, t.state.translateY, t.state.color);
}

void Torv_DrawRegionManipulated(Address self, Address image, std::int32_t xs, std::int32_t ys, std::int32_t w,
                                std::int32_t h, std::int32_t transform, std::int32_t xd, std::int32_t yd,
                                std::int32_t anchor) {
  Address graphics = wrappedGraphics(self);
  if (image == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int64_t width = ui::intField(image, L::kImageWidth);
  std::int64_t height = ui::intField(image, L::kImageHeight);
  if (w < 0 || h < 0 || xs < 0 || ys < 0 || transform < 0 || transform > 7 ||
      !g::isValidAnchor(anchor, g::anchor::kBaseline) || std::int64_t{xs} + w > width || std::int64_t{ys} + h > height)
    Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  ui::Target t = ui::targetOf(graphics);
  g::ImageBuffer* source = ui::bufferOf(image);
  // An image drawn onto its own surface is not drawn.
  if (t.buffer == nullptr || source == nullptr || source == t.buffer) return;
  g::BlitAlpha alpha;
  alpha.sourcePlane = ui::alphaPlaneOf(*source, image);
  ui::raise(g::blitRegion(*t.buffer, t.state.clip, *source, g::SourceRegion{xs, ys, w, h}, transform, t.x(xd),
                          t.y(yd), anchor, alpha));
}

void Torv_DrawPixelsShort(Address self, Address pixels, std::int32_t transparency, std::int32_t offset,
                          std::int32_t scan, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                          std::int32_t manipulation, std::int32_t format) {
  Address graphics = wrappedGraphics(self);
  std::int32_t code = g::manipulationCode(manipulation);
  if (!isShortFormat(format) || w < 0 || h < 0 || code < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  checkPixelArray(pixels, ui::Elements::Chars, offset, scan, w, h);
  if (w == 0 || h == 0) return;
  ui::Target t = ui::targetOf(graphics);
  if (t.buffer == nullptr) return;
  g::PixelSource source{ui::arrayElements<const std::uint16_t>(pixels) + offset, scan, w, h, format,
                         transparency != 0 && format == kFormat4444};
  g::drawManipulated(*t.buffer, t.state.clip, source, code, t.x(x), t.y(y));
}

void Torv_GetPixelsShort(Address self, Address pixels, std::int32_t offset, std::int32_t scan, std::int32_t x,
                         std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t format) {
  Address graphics = wrappedGraphics(self);
  if (!isShortFormat(format) || x < 0 || y < 0 || w < 0 || h < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  checkPixelArray(pixels, ui::Elements::Chars, offset, scan, w, h);
  if (w == 0 || h == 0) return;
  ui::Target t = ui::targetOf(graphics);
  auto* out = ui::arrayElements<std::uint16_t>(pixels);
  for (std::int32_t r = 0; r < h; ++r) {
    for (std::int32_t c = 0; c < w; ++c) {
      std::int64_t px = std::int64_t{x} + t.state.translateX + c, py = std::int64_t{y} + t.state.translateY + r;
      std::int64_t at = std::int64_t{offset} + std::int64_t{r} * scan + c;
      if (!inside(t.buffer, px, py)) {
        out[at] = 0;
        continue;
      }
      std::uint16_t p = t.buffer->pixel(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
      if (format != kFormat565) {
        auto top4 = static_cast<std::uint16_t>(((p >> 12) << 8) | (((p >> 7) & 0xF) << 4) | ((p >> 1) & 0xF));
        p = format == kFormat4444 ? static_cast<std::uint16_t>(top4 | 0xF000) : top4;
      }
      out[at] = p;
    }
  }
}

void Torv_GetPixelsInt(Address self, Address pixels, std::int32_t offset, std::int32_t scan, std::int32_t x,
                       std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t format) {
  Address graphics = wrappedGraphics(self);
  if ((format != kFormat888 && format != kFormat8888) || x < 0 || y < 0 || w < 0 || h < 0)
    Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  checkPixelArray(pixels, ui::Elements::Ints, offset, scan, w, h);
  if (w == 0 || h == 0) return;
  ui::Target t = ui::targetOf(graphics);
  // Every pixel of the surface is opaque.
  std::uint32_t alpha = format == kFormat8888 ? 0xFF000000u : 0;
  auto* out = ui::arrayElements<std::uint32_t>(pixels);
  for (std::int32_t r = 0; r < h; ++r) {
    for (std::int32_t c = 0; c < w; ++c) {
      std::int64_t px = std::int64_t{x} + t.state.translateX + c, py = std::int64_t{y} + t.state.translateY + r;
      std::uint32_t value = 0;
      if (inside(t.buffer, px, py))
        value = alpha | g::pixelToColor(t.buffer->pixel(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)));
      out[std::int64_t{offset} + std::int64_t{r} * scan + c] = value;
    }
  }
}

}  // extern "C"
