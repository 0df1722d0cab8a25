// Reading a String's characters, for both forms: over a char array and, as
// in the image, over an absolute address; and the region checks.
#include "core/natives/java_string.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/natives/addresses.h"
#include "image_layout.h"

namespace {

namespace L = torv::layout;
using torv::natives::addressOf;
using torv::natives::StringChars;

// A String object in the object model's layout.
struct FakeString {
  alignas(4) std::uint8_t bytes[L::kStringInstanceSize + 2] = {};
  FakeString(std::uint32_t value, std::uint32_t offset, std::uint32_t count) {
    set(L::kStringValue, value);
    set(L::kStringOffset, offset);
    set(L::kStringCount, count);
  }
  void set(std::int32_t at, std::uint32_t word) { *reinterpret_cast<std::uint32_t*>(bytes + at) = word; }
  std::uint32_t address() const { return addressOf(bytes); }
};

const char16_t kText[] = u"hello";

TEST(JavaString, ReadsArrayAndImageStrings) {
  // An array object: header and length, then the chars; the String starts at element 1.
  alignas(4) std::uint16_t array[L::kArrayElements / 2 + 5] = {};
  for (int i = 0; i < 5; i++) array[L::kArrayElements / 2 + i] = kText[i];
  FakeString overArray(addressOf(array), L::kArrayElements + 2, 4);
  StringChars a = torv::natives::stringChars(overArray.address());
  EXPECT_EQ(4, a.count);
  EXPECT_EQ(u'e', a.chars[0]);
  EXPECT_EQ(u'o', a.chars[3]);

  FakeString image(0, addressOf(kText), 5);
  StringChars b = torv::natives::stringChars(image.address());
  EXPECT_EQ(5, b.count);
  EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(kText), b.chars);
}

TEST(JavaString, SelectsOnlyRegionsInside) {
  struct Case {
    std::int32_t offset, count;
    bool inside;
  };
  const Case cases[] = {{0, 5, true},  {5, 0, true},   {2, 3, true},         {0, 6, false},
                        {4, 2, false}, {-1, 1, false}, {1, -1, false},       {6, 0, false},
                        {1, 0x7FFFFFFF, false}, {0x7FFFFFFF, 1, false}};
  for (const Case& c : cases) {
    StringChars text{reinterpret_cast<const std::uint16_t*>(kText), 5};
    EXPECT_EQ(c.inside, torv::natives::selectRegion(text, c.offset, c.count)) << c.offset << "," << c.count;
    if (c.inside) {
      EXPECT_EQ(c.count, text.count);
      EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(kText) + c.offset, text.chars);
    } else {
      EXPECT_EQ(5, text.count);
    }
  }
}

}  // namespace
