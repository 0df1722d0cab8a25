// The drawing natives of javax.microedition.lcdui.Graphics. Each checks its
// arguments in the documented order (raising without drawing), records the
// buffer it draws into in the object's targetBuffer, adds the translation
// and hands plain values to the pixel core, which clips to the Graphics
// clip and to the buffer. A Graphics without a destination image has no
// surface here: after its checks it draws nothing. Nothing here allocates,
// so the addresses of objects stay valid for the whole call.
#include <cstdint>

#include "core/natives/native_services.h"
#include "graphics/anchor.h"
#include "graphics/blitter.h"
#include "graphics/device_color.h"
#include "graphics/pixel565.h"
#include "graphics/rasteriser.h"
#include "image_layout.h"
#include "lcdui/natives/draw_target.h"
#include "lcdui/natives/lcdui_objects.h"

namespace {

namespace L = torv::layout;
namespace g = torv::graphics;
using torv::lcdui::Address;
using torv::lcdui::fillTargetOf;
using torv::lcdui::intField;
using torv::lcdui::raise;
using torv::lcdui::Target;
using torv::lcdui::targetOf;

// Where blits without a destination run their range checks: no pixels, so
// everything is clipped away.
g::ImageBuffer& bufferOrEmpty(g::ImageBuffer* buffer) {
  // Built on the first call and then shared, so the reference stays valid after the return.
  static g::ImageBuffer empty;
  return buffer != nullptr ? *buffer : empty;
}


}  // namespace

extern "C" {

// gray is checked only when grayGiven is nonzero: a gray of 300 raises with the flag set and
// passes unnoticed without it. The display's depth takes part in choosing the pixel.
std::int32_t Torv_GraphicsColorToPixel(std::int32_t color, std::int32_t gray, std::int32_t grayGiven) {
  if (grayGiven != 0 && (gray < 0 || gray > 255)) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return g::devicePixelOfColor(static_cast<std::uint32_t>(color), gray, grayGiven != 0,
                               torv::lcdui::displayInfo().depth);
}

void Torv_Graphics_drawLine(Address graphics, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Target t = targetOf(graphics);
  // Both end points are translated: with translateX 10, an x1 of 5 is drawn at 15.
  if (t.buffer != nullptr) g::drawLine(*t.buffer, t.state, t.x(x1), t.y(y1), t.x(x2), t.y(y2));
}

void Torv_Graphics_fillRect(Address graphics, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  Target t = fillTargetOf(graphics);
  // Only the corner is translated, as w and h are extents. Negative extents are not refused here
  // but handed on as they are.
  if (t.buffer != nullptr) g::fillRect(*t.buffer, t.state, t.x(x), t.y(y), w, h);
}

void Torv_Graphics_drawRect(Address graphics, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  Target t = targetOf(graphics);
  if (t.buffer != nullptr) g::drawRect(*t.buffer, t.state, t.x(x), t.y(y), w, h);
}

void Torv_Graphics_drawRoundRect(Address graphics, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                 std::int32_t arcW, std::int32_t arcH) {
  Target t = targetOf(graphics);
  if (t.buffer == nullptr) return;
  // An outline less than 2 wide or high is drawn as a plain rectangle and its arc sizes are
  // ignored: 1 x 20 goes to drawRect, 2 x 2 to drawRoundRect. Negative sizes also take the plain
  // path.
  if (w < 2 || h < 2) {
    g::drawRect(*t.buffer, t.state, t.x(x), t.y(y), w, h);
  } else {
    g::drawRoundRect(*t.buffer, t.state, t.x(x), t.y(y), w, h, arcW, arcH);
  }
}

void Torv_Graphics_fillRoundRect(Address graphics, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                 std::int32_t arcW, std::int32_t arcH) {
  Target t = fillTargetOf(graphics);
  if (t.buffer == nullptr) return;
  // The limit is one higher than for the outline, so a 2 x 2 shape is filled as a plain rectangle
  // though its outline goes to drawRoundRect.
  if (w < 3 || h < 3) {
    g::fillRect(*t.buffer, t.state, t.x(x), t.y(y), w, h);
  } else {
    g::fillRoundRect(*t.buffer, t.state, t.x(x), t.y(y), w, h, arcW, arcH);
  }
}

void Torv_Graphics_fillArc(Address graphics, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                           std::int32_t start, std::int32_t arc) {
  Target t = fillTargetOf(graphics);
  // The angles are passed on unchanged; no range is enforced on start or arc here.
  if (t.buffer != nullptr) g::fillArc(*t.buffer, t.state, t.x(x), t.y(y), w, h, start, arc);
}

void Torv_Graphics_drawArc(Address graphics, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                           std::int32_t start, std::int32_t arc) {
  Target t = targetOf(graphics);
  if (t.buffer != nullptr) g::drawArc(*t.buffer, t.state, t.x(x), t.y(y), w, h, start, arc);
}

void Torv_Graphics_fillTriangle(Address graphics, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                std::int32_t x3, std::int32_t y3) {
  Target t = fillTargetOf(graphics);
  if (t.buffer != nullptr) g::fillTriangle(*t.buffer, t.state, t.x(x1), t.y(y1), t.x(x2), t.y(y2), t.x(x3), t.y(y3));
}

void Torv_Graphics_drawImage(Address graphics, Address image, std::int32_t x, std::int32_t y, std::int32_t anchor) {
  if (image == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  // The null and anchor checks stand before targetOf, so a refused call leaves the object's
  // targetBuffer as it was.
  if (!g::isValidAnchor(anchor, g::anchor::kBaseline)) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  Target t = targetOf(graphics);
  g::ImageBuffer* source = torv::lcdui::bufferOf(image);
  // An image that has no buffer draws nothing either, without an exception.
  if (t.buffer == nullptr || source == nullptr) return;
  g::drawImage(*t.buffer, t.state.clip, *source, torv::lcdui::alphaPlaneOf(*source, image), t.x(x), t.y(y), anchor);
}

void Torv_Graphics_drawRegion(Address graphics, Address image, std::int32_t xs, std::int32_t ys, std::int32_t w,
                              std::int32_t h, std::int32_t transform, std::int32_t xd, std::int32_t yd,
                              std::int32_t anchor) {
  if (image == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  // Read before the argument checks because one of them compares the source with the destination
  // buffer. A refused call has therefore already recorded targetBuffer.
  Target t = targetOf(graphics);
  g::ImageBuffer* source = torv::lcdui::bufferOf(image);
  std::int64_t width = intField(image, L::kImageWidth);
  std::int64_t height = intField(image, L::kImageHeight);
  // The null test keeps two missing buffers from counting as drawing an image onto itself. The
  // sums are made in 64 bits: xs 2147483647 with w 1 gives 2147483648, which exceeds any width,
  // while a 32-bit sum would wrap negative and pass. The limits come from the image's own fields,
  // so the region is checked even when there is no buffer to read.
  if ((source != nullptr && source == t.buffer) || w < 0 || h < 0 || xs < 0 || ys < 0 || transform < 0 ||
      transform > 7 || !g::isValidAnchor(anchor, g::anchor::kBaseline) || std::int64_t{xs} + w > width ||
      std::int64_t{ys} + h > height) {
    Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  }
  if (t.buffer == nullptr || source == nullptr) return;
  g::BlitAlpha alpha;
  alpha.sourcePlane = torv::lcdui::alphaPlaneOf(*source, image);
  // Only the destination point is translated; xs and ys are positions inside the source image.
  raise(g::blitRegion(*t.buffer, t.state.clip, *source, g::SourceRegion{xs, ys, w, h}, transform, t.x(xd), t.y(yd),
                      anchor, alpha));
}

void Torv_Graphics_copyArea(Address graphics, std::int32_t xs, std::int32_t ys, std::int32_t w, std::int32_t h,
                            std::int32_t xd, std::int32_t yd, std::int32_t anchor) {
  Target t = targetOf(graphics);
  // Unlike the other drawing natives, a missing destination raises here instead of drawing
  // nothing, and so does a Graphics whose screen behavior flag is set. The throw also guards the
  // dereference of t.buffer below.
  if (t.buffer == nullptr || torv::lcdui::booleanField(graphics, L::kGraphicsScreenBehavior)) {
    Torv_ThrowNew("java/lang/IllegalStateException");
  }
  // Source and destination lie in the same buffer, so both points take the translation.
  raise(g::copyArea(*t.buffer, t.state.clip, t.x(xs), t.y(ys), w, h, t.x(xd), t.y(yd), anchor));
}

void Torv_Graphics_drawRGB(Address graphics, Address rgb, std::int32_t offset, std::int32_t scan, std::int32_t x,
                           std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t processAlpha) {
  if (rgb == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  // An empty area returns before the array's type, offset and scan are looked at, and before
  // targetBuffer is recorded. A null array still raises, as that test comes first.
  if (w == 0 || h == 0) return;
  std::int32_t length = torv::lcdui::arrayLength(rgb, torv::lcdui::Elements::Ints);
  if (length < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  Target t = targetOf(graphics);
  std::span<const std::int32_t> values(torv::lcdui::arrayElements<const std::int32_t>(rgb),
                                       static_cast<std::size_t>(length));
  // Called even without a destination, with the empty buffer in its place, so that a bad offset or
  // scan still comes back as a result for raise to turn into an exception.
  raise(g::drawRgb(bufferOrEmpty(t.buffer), t.state.clip, values, offset, scan, t.x(x), t.y(y), w, h,
                   processAlpha != 0));
}

// Converts the color to a 16-bit device pixel and back, so colors that share a pixel give the same
// answer. The Graphics argument is not used, and no gray value is given.
std::int32_t Torv_Graphics_getDisplayColor(Address, std::int32_t color) {
  std::uint16_t pixel = g::devicePixelOfColor(static_cast<std::uint32_t>(color), 0, false,
                                              torv::lcdui::displayInfo().depth);
  return static_cast<std::int32_t>(g::pixelToColor(pixel));
}

}  // extern "C"
