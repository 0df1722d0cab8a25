// What a drawing native reads of its Graphics: the buffer it draws into
// (recorded in the object's targetBuffer) and the drawing state.
#pragma once

#include <cstdint>

#include "graphics/blitter.h"
#include "graphics/drawing_state.h"
#include "graphics/image_buffer.h"
#include "lcdui/natives/lcdui_objects.h"

namespace torv::lcdui {

// Java's int addition: coordinates wrap as they would in the Java code.
inline std::int32_t plus(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The buffer drawn into (nullptr when there is none) and the state to draw with.
struct Target {
  graphics::ImageBuffer* buffer;
  graphics::DrawingState state;

  std::int32_t x(std::int32_t value) const { return plus(value, state.translateX); }
  std::int32_t y(std::int32_t value) const { return plus(value, state.translateY); }
};

Target targetOf(Address graphics);
// Fills are solid whatever the stroke; the object's stroke field is left as it is.
Target fillTargetOf(Address graphics);

// The pixel core's refusals as Java exceptions (nothing for success).
void raise(graphics::TransferResult result);

}  // namespace torv::lcdui
