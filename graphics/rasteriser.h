// The drawing primitives of Graphics over an RGB565 buffer. Coordinates
// already include the translation; every primitive clips to the state's clip
// (and to the buffer), blends with the colour's alpha and, where it is an
// outline, honours the dotted stroke. Fills are always solid.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/drawing_state.h"
#include "graphics/image_buffer.h"

namespace torv::graphics {

void drawLine(ImageBuffer& buffer, const DrawingState& state, std::int32_t x1, std::int32_t y1, std::int32_t x2,
              std::int32_t y2);
// The outline covers w + 1 by h + 1 pixels.
void drawRect(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
              std::int32_t h);
void fillRect(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
              std::int32_t h);
// Outline of w + 1 by h + 1 pixels with corner ellipses of arcW x arcH.
void drawRoundRect(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
                   std::int32_t h, std::int32_t arcW, std::int32_t arcH);
// Fills w by h pixels.
void fillRoundRect(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
                   std::int32_t h, std::int32_t arcW, std::int32_t arcH);
// Angles in degrees counter-clockwise from three o'clock, as Graphics takes
// them (a negative arc runs clockwise).
void drawArc(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
             std::int32_t h, std::int32_t startAngle, std::int32_t arcAngle);
void fillArc(ImageBuffer& buffer, const DrawingState& state, std::int32_t x, std::int32_t y, std::int32_t w,
             std::int32_t h, std::int32_t startAngle, std::int32_t arcAngle);
void fillTriangle(ImageBuffer& buffer, const DrawingState& state, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::int32_t x3, std::int32_t y3);
// Even-odd fill of the polygon of the vertex lists (equal lengths), each
// vertex moved by (tx, ty); argb gives the colour and its alpha. Draws
// nothing when its edge table cannot be allocated.
void fillPolygon(ImageBuffer& buffer, const ClipRect& clip, std::span<const std::int32_t> xs,
                 std::span<const std::int32_t> ys, std::int32_t tx, std::int32_t ty, std::uint32_t argb);

}  // namespace torv::graphics
