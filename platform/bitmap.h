// The device's bitmaps: zeroed, 4-byte-aligned pixel blocks behind handles.
// A handle is never reused, and a caller's record is trusted only when its
// handle names a live bitmap of exactly its pixels and size. Any thread.
#pragma once

#include <cstdint>

namespace torv::platform {

struct Bitmap {
  std::uintptr_t handle = 0;  // 0: no bitmap
  std::uint8_t* pixels = nullptr;
};

// A bitmap of height rows of rowBytes bytes, zeroed (4 bytes at least, so an
// empty one still has pixels of its own); handle 0 when a size is negative,
// too large or there is no memory.
Bitmap createBitmap(std::int32_t width, std::int32_t height, std::int32_t rowBytes);
// Whether handle names a live bitmap with these pixels, made with this size.
bool bitmapIs(std::uintptr_t handle, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
              std::int32_t rowBytes);
// Frees the bitmap when handle and pixels name a live one; otherwise nothing.
void destroyBitmap(std::uintptr_t handle, const std::uint8_t* pixels);

}  // namespace torv::platform
