// The text natives of javax.microedition.lcdui.Graphics: their argument
// checks, and the hand-over of the characters to the text renderer. The
// renderer over the glyph cache is not part of this library yet: a call that
// would draw characters into an image raises "java/lang/RuntimeException"
// with the message "no text renderer". Without a destination, or with no
// characters, nothing is drawn and nothing is raised.
#include <cstdint>

#include "core/natives/native_services.h"
#include "graphics/anchor.h"
#include "image_layout.h"
#include "lcdui/natives/lcdui_objects.h"

namespace {

namespace L = torv::layout;
namespace g = torv::graphics;
using torv::lcdui::Address;

// The range test of drawSubstring and drawChars, in 64 bits.
bool outside(std::int32_t offset, std::int32_t count, std::int32_t length) {
  std::int64_t end = std::int64_t{offset} + count;
  return offset < 0 || offset > length || count < 0 || count > length || end < 0 || end > length;
}

void checkAnchor(std::int32_t anchor) {
  if (!g::isValidAnchor(anchor, g::anchor::kVCenter)) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
}

void render(Address graphics, std::int32_t count) {
  Address destination = torv::lcdui::referenceField(graphics, L::kGraphicsDestination);
  g::ImageBuffer* buffer = torv::lcdui::bufferOf(destination);
  torv::lcdui::setIntField(graphics, L::kGraphicsTargetBuffer,
                           static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(buffer)));
  if (buffer == nullptr || count == 0) return;
  Torv_ThrowNewMessage("java/lang/RuntimeException", "no text renderer");
}

std::int32_t stringLength(Address string) { return torv::lcdui::intField(string, L::kStringCount); }

}  // namespace

extern "C" {

void Torv_Graphics_drawString(Address graphics, Address string, std::int32_t, std::int32_t, std::int32_t anchor) {
  if (string == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  checkAnchor(anchor);
  render(graphics, stringLength(string));
}

void Torv_Graphics_drawSubstring(Address graphics, Address string, std::int32_t offset, std::int32_t length,
                                 std::int32_t, std::int32_t, std::int32_t anchor) {
  if (string == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  if (outside(offset, length, stringLength(string))) Torv_ThrowByCode(TORV_STRING_INDEX_OUT_OF_BOUNDS);
  checkAnchor(anchor);
  render(graphics, length);
}

void Torv_Graphics_drawChar(Address graphics, std::int32_t, std::int32_t, std::int32_t, std::int32_t anchor) {
  checkAnchor(anchor);
  render(graphics, 1);
}

void Torv_Graphics_drawChars(Address graphics, Address data, std::int32_t offset, std::int32_t length, std::int32_t,
                             std::int32_t, std::int32_t anchor) {
  if (data == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t size = torv::lcdui::arrayLength(data, torv::lcdui::Elements::Chars);
  if (size < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  if (outside(offset, length, size)) Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
  checkAnchor(anchor);
  render(graphics, length);
}

}  // extern "C"
