// The buffer and drawing state a Graphics draws with, read from its fields
// (the Graphics and DirectGraphics natives share them). Reading records the
// buffer in the object's targetBuffer. Nothing here allocates.
#pragma once

#include <cstdint>

#include "core/natives/native_services.h"
#include "graphics/blitter.h"
#include "graphics/drawing_state.h"
#include "image_layout.h"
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

inline Target targetOf(Address object) {
  Target t{};
  t.buffer = bufferOf(referenceField(object, torv::layout::kGraphicsDestination));
  setIntField(object, torv::layout::kGraphicsTargetBuffer,
                           static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(t.buffer)));
  t.state.translateX = intField(object, torv::layout::kGraphicsTranslateX);
  t.state.translateY = intField(object, torv::layout::kGraphicsTranslateY);
  t.state.clip = {intField(object, torv::layout::kGraphicsClipX1), intField(object, torv::layout::kGraphicsClipY1),
                  intField(object, torv::layout::kGraphicsClipX2), intField(object, torv::layout::kGraphicsClipY2)};
  t.state.color = static_cast<std::uint32_t>(intField(object, torv::layout::kGraphicsColor));
  t.state.pixel = static_cast<std::uint16_t>(intField(object, torv::layout::kGraphicsPixel));
  t.state.stroke = intField(object, torv::layout::kGraphicsStrokeStyle) == 1 ? graphics::StrokeStyle::Dotted : graphics::StrokeStyle::Solid;
  return t;
}

// Fills are solid whatever the stroke; the object's stroke field is left as it is.
inline Target fillTargetOf(Address object) {
  Target t = targetOf(object);
  t.state.stroke = graphics::StrokeStyle::Solid;
  return t;
}

// The pixel core's refusals as Java exceptions.
inline void raise(graphics::TransferResult result) {
  if (result == graphics::TransferResult::IllegalArgument) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  if (result == graphics::TransferResult::ArrayIndexOutOfBounds) Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
}

}  // namespace torv::lcdui
