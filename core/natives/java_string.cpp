/*
 * Finds a String's UTF-16 characters in place and narrows such a view to a checked range.
 */
#include "core/natives/java_string.h"

#include <cstdint>

#include "core/natives/addresses.h"
#include "image_layout.h"

namespace torv::natives {

namespace {

namespace L = torv::layout;

std::uint32_t loadWord(std::uint32_t address) { return *pointerAt<const std::uint32_t>(address); }

}  // namespace

StringChars stringChars(std::uint32_t string) {
  std::uint32_t first = loadWord(string + L::kStringValue) + loadWord(string + L::kStringOffset);
  return {pointerAt<const std::uint16_t>(first), static_cast<std::int32_t>(loadWord(string + L::kStringCount))};
}

bool selectRegion(StringChars& text, std::int32_t offset, std::int32_t count) {
  // Subtracting avoids the overflow that offset + count could have: with 5 chars, offset 4 and
  // count 2, 4 > 3 refuses.
  if (offset < 0 || count < 0 || offset > text.count - count) return false;
  text.chars += offset;
  text.count = count;
  return true;
}

}  // namespace torv::natives
