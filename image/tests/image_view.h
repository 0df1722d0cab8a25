// The prebuilt image as native tests see it: the image linked into the test
// at its fixed address, read through the generated layout constants only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "image_layout.h"

extern "C" {
extern const std::uint32_t torv_image[];
extern const std::uint32_t torv_image_end[];
extern const std::uint32_t torv_image_method_names[];
extern std::uint32_t torv_statics[];
extern std::uint32_t torv_statics_mirror[];
}

namespace torv::image_view {

namespace L = torv::layout;
using Address = std::uint32_t;

inline std::uint32_t word(Address a) { return *reinterpret_cast<const std::uint32_t*>(a); }
inline std::uint16_t half(Address a) { return *reinterpret_cast<const std::uint16_t*>(a); }
inline Address addr(const void* p) { return static_cast<Address>(reinterpret_cast<std::uintptr_t>(p)); }
inline std::uint32_t headerWord(int n) { return torv_image[n]; }

inline bool inImage(Address a) { return a >= addr(torv_image) && a < addr(torv_image_end); }

// An image String's text (characters in the pool, offset = their address).
inline std::u16string text(Address string) {
  EXPECT_EQ(0u, word(string + L::kStringValue));
  Address chars = word(string + L::kStringOffset);
  std::u16string s;
  for (std::uint32_t i = 0; i < word(string + L::kStringCount); i++) s += char16_t(half(chars + 2 * i));
  return s;
}

inline std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

inline std::int32_t javaHash(const std::u16string& s) {
  std::uint32_t h = 0;
  for (char16_t c : s) h = 31 * h + c;
  return static_cast<std::int32_t>(h);
}

inline Address classList() { return headerWord(L::kImageHeaderClassList); }
inline std::uint32_t classCount() { return word(classList() + L::kArrayLength); }
inline Address classAt(std::uint32_t p) { return word(classList() + L::kArrayElements + 4 * p); }

inline Address findClass(const std::string& name) {
  for (std::uint32_t p = 0; p < classCount(); p++) {
    Address cls = classAt(p);
    if (word(cls + L::kClassName) != 0 && text(word(cls + L::kClassName)) == u16(name)) return cls;
  }
  return 0;
}

// A symbol's bytes: bucket id >> 3, entry id & 7 (1-based), 7-bit length groups.
inline std::string symbol(const std::uint32_t* table, std::uint32_t id) {
  const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(table[1 + (id >> 3)]);
  for (std::uint32_t k = 1;; k++) {
    if (*p == 0) return "<absent>";
    std::uint32_t length = 0;
    while (true) {
      std::uint8_t b = *p++;
      length = (length << 7) | (b & 0x7F);
      if (b & 0x80) break;
    }
    if (k == (id & 7)) return std::string(reinterpret_cast<const char*>(p), length);
    p += length;
  }
}

// The method rows of a class: flags, key (name id | type id << 16), code, size and slot.
inline std::uint32_t methodCount(Address cls) { return word(cls + L::kClassEntryCounts) & 0xFFFF; }
inline Address methodRow(Address cls, std::uint32_t i) { return cls + L::kClassRows + L::kRowSize * i; }
inline std::string methodName(Address row) { return symbol(torv_image_method_names, word(row + 4) & 0xFFFF); }

}  // namespace torv::image_view
