/*
 * Hands out zeroed pixel memory under numbered handles and keeps a table of the live ones.
 * createBitmap enters a block, bitmapIs compares a caller's record with its entry, and
 * destroyBitmap removes the entry before freeing the block. One mutex guards both the table and
 * the handle counter.
 */
#include "platform/bitmap.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace torv::platform {

namespace {

struct Entry {
  std::uint8_t* pixels;
  std::int32_t width, height, rowBytes;
};

struct Table {
  std::mutex lock;
  std::map<std::uintptr_t, Entry> live;
  // Raised before use, so the first handle is 1 and 0 stays free to mean no bitmap.
  std::uintptr_t last = 0;
};

Table& table() {
  static Table instance;
  return instance;
}

}  // namespace

Bitmap createBitmap(std::int32_t width, std::int32_t height, std::int32_t rowBytes) {
  if (width < 0 || height < 0 || rowBytes < 0) return {};
  // Both factors are below 2^31, so the 64-bit product cannot overflow; 3 rows of 5 bytes make 15,
  // rounded up below to 16.
  std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(rowBytes)} * static_cast<std::uint32_t>(height);
  if (bytes < 4) bytes = 4;
  // aligned_alloc wants a multiple of the alignment.
  bytes = (bytes + 3) & ~std::uint64_t{3};
  if (bytes > SIZE_MAX / 2) return {};
  void* memory = std::aligned_alloc(4, static_cast<std::size_t>(bytes));
  if (memory == nullptr) return {};
  std::memset(memory, 0, static_cast<std::size_t>(bytes));
  auto* pixels = static_cast<std::uint8_t*>(memory);
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  std::uintptr_t handle = ++t.last;
  t.live[handle] = Entry{pixels, width, height, rowBytes};
  return {handle, pixels};
}

bool bitmapIs(std::uintptr_t handle, const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
              std::int32_t rowBytes) {
  if (handle == 0) return false;
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto found = t.live.find(handle);
  return found != t.live.end() && found->second.pixels == pixels && found->second.width == width &&
         found->second.height == height && found->second.rowBytes == rowBytes;
}

void destroyBitmap(std::uintptr_t handle, const std::uint8_t* pixels) {
  std::uint8_t* freed = nullptr;
  {
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto found = t.live.find(handle);
    if (found == t.live.end() || found->second.pixels != pixels) return;
    freed = found->second.pixels;
    // The entry goes before the memory does, so a second destroy finds nothing to free.
    t.live.erase(found);
  }
  std::free(freed);
}

}  // namespace torv::platform
