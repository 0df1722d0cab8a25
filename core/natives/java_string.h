// Direct reads of a java.lang.String's characters, for natives that copy a
// String out without calling Java. Character i of a String lies at
// address(value) + offset + 2i; an image String has no array and its offset
// is the absolute address of its characters.
//
// The pointer is valid only until the next point where the collector may run
// (any call into Java); copy out before that.
#pragma once

#include <cstdint>

namespace torv::natives {

struct StringChars {
  const std::uint16_t* chars;
  std::int32_t count;
};

// The characters of the String at a non-zero address.
StringChars stringChars(std::uint32_t string);

// Narrows text to count chars from offset; false, leaving text as it was,
// when that is not inside it.
bool selectRegion(StringChars& text, std::int32_t offset, std::int32_t count);

}  // namespace torv::natives
