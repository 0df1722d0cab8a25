/*
 * Takes a snapshot of a Graphics object's fields into a plain Target, which the drawing natives
 * then pass to the pixel core. Only the buffer pointer is written back to the object; changes to a
 * Target's state stay local to the call.
 */
#include "lcdui/natives/draw_target.h"

#include "core/natives/native_services.h"
#include "image_layout.h"

namespace torv::lcdui {

namespace L = torv::layout;
namespace g = torv::graphics;

Target targetOf(Address graphics) {
  Target t{};
  t.buffer = bufferOf(referenceField(graphics, L::kGraphicsDestination));
  // Written on each read, even without a destination, so the field does not keep the buffer of an
  // earlier call.
  setIntField(graphics, L::kGraphicsTargetBuffer,
              static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(t.buffer)));
  t.state.translateX = intField(graphics, L::kGraphicsTranslateX);
  t.state.translateY = intField(graphics, L::kGraphicsTranslateY);
  t.state.clip = {intField(graphics, L::kGraphicsClipX1), intField(graphics, L::kGraphicsClipY1),
                  intField(graphics, L::kGraphicsClipX2), intField(graphics, L::kGraphicsClipY2)};
  t.state.color = static_cast<std::uint32_t>(intField(graphics, L::kGraphicsColor));
  t.state.pixel = static_cast<std::uint16_t>(intField(graphics, L::kGraphicsPixel));
  // Any stroke value other than 1 draws solid.
  t.state.stroke = intField(graphics, L::kGraphicsStrokeStyle) == 1 ? g::StrokeStyle::Dotted : g::StrokeStyle::Solid;
  return t;
}

Target fillTargetOf(Address graphics) {
  Target t = targetOf(graphics);
  t.state.stroke = g::StrokeStyle::Solid;
  return t;
}

// Other results fall through both tests and return normally.
void raise(g::TransferResult result) {
  if (result == g::TransferResult::IllegalArgument) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  if (result == g::TransferResult::ArrayIndexOutOfBounds) Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
}

}  // namespace torv::lcdui
