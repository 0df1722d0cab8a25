/*
 * Maps one fixed region and lends it out whole, to one holder at a time, with a flag that is set
 * by take and cleared by release.
 */
#include "port/heap_chunk.h"

#include <unistd.h>

namespace torv::port {

std::optional<HeapChunk> HeapChunk::map(std::uint32_t address, std::uint32_t size) {
  // The largest size let through is 0xFFFF0000, so the roundings below cannot wrap with pages of
  // up to 64 KiB.
  if (size > 0xFFFFFFFFu - 0xFFFFu) return std::nullopt;
  std::uint32_t rounded = (size + 3) & ~3u;
  auto page = static_cast<std::uint32_t>(sysconf(_SC_PAGESIZE));
  // With 4096-byte pages, a size of 5 is granted as 8 bytes but maps 4096.
  std::uint32_t mapped = (rounded + page - 1) / page * page;
  std::optional<platform::FixedRegion> region = platform::FixedRegion::map(address, mapped);
  if (!region) return std::nullopt;
  return HeapChunk(std::move(*region), rounded);
}

HeapChunk::Grant HeapChunk::take() {
  if (handedOut_) return {0, 0};
  handedOut_ = true;
  return {region_.address(), size_};
}

void HeapChunk::release(std::uint32_t base) {
  // A base that is not this chunk's leaves it handed out.
  if (base == region_.address()) handedOut_ = false;
}

}  // namespace torv::port
