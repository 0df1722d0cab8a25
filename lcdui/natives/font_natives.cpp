// The natives of javax.microedition.lcdui.Font: its metrics at creation and
// the widths of characters, as the glyph cache measures them (the sum of the
// advances). Nothing here allocates.
#include <cstdint>
#include <limits>

#include "core/natives/java_string.h"
#include "core/natives/native_services.h"
#include "graphics/text_range.h"
#include "image_layout.h"
#include "lcdui/natives/display_service.h"
#include "lcdui/natives/lcdui_objects.h"

namespace {

namespace L = torv::layout;
namespace ui = torv::lcdui;
using ui::Address;

// The shared end of the width natives. An empty text answers 0 before textCache is asked, so
// measuring it raises nothing even when the display is not started.
std::int32_t advanceSum(Address font, const char16_t* chars, std::int64_t n) {
  if (n <= 0) return 0;
  ui::FontRequest f = ui::fontOf(font);
  std::int64_t sum = ui::textCache().measureText(f.face, f.style, f.size, chars, n).advanceSum;
  // The sum is kept in 64 bits and capped: 2147483648 answers 2147483647, where a plain cast would
  // give a negative width.
  return sum > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                         : static_cast<std::int32_t>(sum);
}

// Only reinterprets the pointer; no characters are copied.
const char16_t* utf16(const std::uint16_t* chars) { return reinterpret_cast<const char16_t*>(chars); }

}  // namespace

extern "C" {

// The height covers all three parts of a line: ascent 12, descent 3 and leading 1 store a baseline
// of 12 and a height of 16.
void Torv_InitFontMetrics(Address font, std::int32_t face, std::int32_t style, std::int32_t size) {
  torv::graphics::FontMetrics m = ui::textCache().fontMetrics(face, style, size);
  ui::setIntField(font, L::kFontBaseline, m.ascent);
  ui::setIntField(font, L::kFontHeight, m.ascent + m.descent + m.leading);
}

std::int32_t Torv_Font_charWidth(Address font, std::int32_t ch) {
  // Keeps the low 16 bits, so 0x10041 is measured as 0x0041.
  auto one = static_cast<char16_t>(ch);
  return advanceSum(font, &one, 1);
}

std::int32_t Torv_Font_charsWidth(Address font, Address data, std::int32_t offset, std::int32_t length) {
  if (data == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t size = ui::arrayLength(data, ui::Elements::Chars);
  // A negative length marks an array that can't be used as chars, and is refused before the range
  // check.
  if (size < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  // Must come before offset is added to the element pointer below, which has no check of its own.
  if (!torv::graphics::textRangeWithin(size, offset, length)) Torv_ThrowByCode(TORV_ARRAY_INDEX_OUT_OF_BOUNDS);
  return advanceSum(font, ui::arrayElements<const char16_t>(data) + offset, length);
}

std::int32_t Torv_Font_stringWidth(Address font, Address string) {
  if (string == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  torv::natives::StringChars text = torv::natives::stringChars(string);
  return advanceSum(font, utf16(text.chars), text.count);
}

std::int32_t Torv_Font_substringWidth(Address font, Address string, std::int32_t offset, std::int32_t length) {
  if (string == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  torv::natives::StringChars text = torv::natives::stringChars(string);
  // The same range test as for char arrays, but a failure raises the string index exception.
  if (!torv::graphics::textRangeWithin(text.count, offset, length)) Torv_ThrowByCode(TORV_STRING_INDEX_OUT_OF_BOUNDS);
  return advanceSum(font, utf16(text.chars) + offset, length);
}

}  // extern "C"
