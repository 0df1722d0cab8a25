// Device bitmaps: zeroed and aligned, trusted only by their own handle and size.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/bitmap.h"

namespace {

using namespace torv::platform;

TEST(Bitmap, PixelsAreZeroedAndAligned) {
  Bitmap b = createBitmap(7, 3, 16);
  ASSERT_NE(b.handle, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.pixels) % 4, 0u);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(b.pixels[i], 0) << i;
  EXPECT_TRUE(bitmapIs(b.handle, b.pixels, 7, 3, 16));
  destroyBitmap(b.handle, b.pixels);
  EXPECT_FALSE(bitmapIs(b.handle, b.pixels, 7, 3, 16));
}

TEST(Bitmap, OnlyItsOwnHandlePixelsAndSizeAreTrusted) {
  Bitmap a = createBitmap(2, 2, 4);
  Bitmap b = createBitmap(2, 2, 4);
  ASSERT_NE(a.handle, b.handle);
  EXPECT_FALSE(bitmapIs(a.handle, b.pixels, 2, 2, 4));
  EXPECT_FALSE(bitmapIs(a.handle, a.pixels, 3, 2, 4));
  EXPECT_FALSE(bitmapIs(a.handle, a.pixels, 2, 3, 4));
  EXPECT_FALSE(bitmapIs(a.handle, a.pixels, 2, 2, 8));
  EXPECT_FALSE(bitmapIs(0, a.pixels, 2, 2, 4));
  // A forged pair frees nothing; the bitmap stays live.
  destroyBitmap(a.handle, b.pixels);
  EXPECT_TRUE(bitmapIs(a.handle, a.pixels, 2, 2, 4));
  destroyBitmap(a.handle, a.pixels);
  destroyBitmap(a.handle, a.pixels);  // a second time: nothing
  destroyBitmap(b.handle, b.pixels);
  // Handles are not reused.
  Bitmap c = createBitmap(2, 2, 4);
  EXPECT_NE(c.handle, a.handle);
  EXPECT_NE(c.handle, b.handle);
  destroyBitmap(c.handle, c.pixels);
}

TEST(Bitmap, EmptyHasPixelsOfItsOwnAndBadSizesGetNone) {
  Bitmap empty = createBitmap(0, 0, 0);
  ASSERT_NE(empty.handle, 0u);
  EXPECT_NE(empty.pixels, nullptr);
  destroyBitmap(empty.handle, empty.pixels);
  EXPECT_EQ(createBitmap(-1, 1, 4).handle, 0u);
  EXPECT_EQ(createBitmap(1, -1, 4).handle, 0u);
  EXPECT_EQ(createBitmap(1, 1, -4).handle, 0u);
  // 2^31 - 1 rows of 2^31 - 1 bytes: more than the address space.
  EXPECT_EQ(createBitmap(1, 0x7FFFFFFF, 0x7FFFFFFF).handle, 0u);
}

}  // namespace
