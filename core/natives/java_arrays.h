// Checked views of Java arrays and Strings for natives that take them as
// arguments. A pointer into an object is valid only until the next point
// where the collector may run (any call into Java).
#pragma once

#include <cstdint>

#include "core/natives/addresses.h"
#include "core/natives/java_string.h"
#include "image_layout.h"

namespace torv::natives {

// Element widths as log2 bytes: byte and boolean 0, char 1, int 2.
inline constexpr std::uint32_t kByteElements = 0;
inline constexpr std::uint32_t kCharElements = 1;
inline constexpr std::uint32_t kIntElements = 2;

// The length of a primitive array with elements of the width, or -1 for
// null or any other object.
inline std::int32_t primitiveArrayLength(std::uint32_t array, std::uint32_t log2Width) {
  namespace L = torv::layout;
  if (array == 0 || array % 4 != 0) return -1;
  std::uint32_t typeBlock = *pointerAt<const std::uint32_t>(array + L::kTypeBlock);
  if (typeBlock == 0 || typeBlock % 4 != 0) return -1;
  std::uint32_t shape = *pointerAt<const std::uint32_t>(typeBlock + L::kTbInstanceSize);
  if (shape != (static_cast<std::uint32_t>(L::kTbArray) | log2Width)) return -1;
  return static_cast<std::int32_t>(*pointerAt<const std::uint32_t>(array + L::kArrayLength));
}

template <typename T>
T* arrayElements(std::uint32_t array) {
  return pointerAt<T>(array + torv::layout::kArrayElements);
}

// Whether count elements from offset lie inside an array of length elements.
inline bool rangeInside(std::int32_t length, std::int32_t offset, std::int32_t count) {
  return length >= 0 && offset >= 0 && count >= 0 && offset <= length - count;
}

// The characters of a String, none for null.
inline StringChars charsOrNone(std::uint32_t string) {
  return string == 0 ? StringChars{nullptr, 0} : stringChars(string);
}

}  // namespace torv::natives
