// The text natives of javax.microedition.lcdui.Graphics: their argument
// checks, then the characters handed to the glyph cache's renderer with the
// font's face, style and size and the translated point. Without a
// destination, or with no characters, nothing is drawn. Nothing here
// allocates, so the characters stay where they are for the whole call.
#include <cstdint>

#include "core/natives/java_string.h"
#include "core/natives/native_services.h"
#include "graphics/anchor.h"
#include "image_layout.h"
#include "lcdui/natives/display_service.h"
#include "lcdui/natives/draw_target.h"
#include "lcdui/natives/lcdui_objects.h"

namespace {

namespace L = torv::layout;
namespace g = torv::graphics;
namespace ui = torv::lcdui;
using ui::Address;

// The range test of drawSubstring and drawChars, in 64 bits.
bool outside(std::int32_t offset, std::int32_t count, std::int32_t length) {
  std::int64_t end = std::int64_t{offset} + count;
  return offset < 0 || offset > length || count < 0 || count > length || end < 0 || end > length;
}

void checkAnchor(std::int32_t anchor) {
  if (!g::isValidAnchor(anchor, g::anchor::kVCenter)) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
}

void render(Address graphics, const char16_t* chars, std::int32_t count, std::int32_t x, std::int32_t y,
            std::int32_t anchor) {
  ui::Target t = ui::targetOf(graphics);
  if (t.buffer == nullptr || count == 0) return;
  ui::FontRequest font = ui::fontOf(ui::referenceField(graphics, L::kGraphicsFont));
  ui::textCache().drawText(t.buffer, t.state.clip, t.state.pixel, t.state.alpha(), font.face, font.style, font.size,
                           t.x(x), t.y(y), anchor, chars, count);
}

torv::natives::StringChars charsOf(Address string) {
  if (string == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  return torv::natives::stringChars(string);
}

const char16_t* utf16(const std::uint16_t* chars) { return reinterpret_cast<const char16_t*>(chars); }

}  // namespace

extern "C" {

void Torv_Graphics_drawString(Address graphics, Address string, std::int32_t x, std::int32_t y, std::int32_t anchor) {
  torv::natives::StringChars text = charsOf(string);
  checkAnchor(anchor);
  render(graphics, utf16(text.chars), text.count, x, y, anchor);
}

void Torv_Graphics_drawSubstring(Address graphics, Address string, std::int32_t offset, std::int32_t length,
                                 std::int32_t x, std::int32_t y, std::int32_t anchor) {
  torv::natives::StringChars text = charsOf(string);
  if (outside(offset, length, text.count)) Torv_ThrowByCode(TORV_STRING_INDEX_OUT_OF_BOUNDS);
  checkAnchor(anchor);
  render(graphics, utf16(text.chars) + offset, length, x, y, anchor);
}

void Torv_Graphics_drawChar(Address graphics, std::int32_t ch, std::int32_t x, std::int32_t y, std::int32_t anchor) {
  checkAnchor(anchor);
  auto one = static_cast<char16_t>(ch);
  render(graphics, &one, 1, x, y, anchor);
}

void Torv_Graphics_drawChars(Address graphics, Address data, std::int32_t offset, std::int32_t length, std::int32_t x,
                             std::int32_t y, std::int32_t anchor) {
  if (data == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t size = ui::arrayLength(data, ui::Elements::Chars);
  if (size < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  if (outside(offset, length, size)) Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
  checkAnchor(anchor);
  render(graphics, ui::arrayElements<const char16_t>(data) + offset, length, x, y, anchor);
}

}  // extern "C"
