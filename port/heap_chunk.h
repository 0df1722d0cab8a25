// The Java heap's memory: one region at a fixed low address, readable,
// writable and executable (compiled suite code lives in pinned heap
// blocks), mapped when the VM thread starts and handed to the heap whole.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/memory.h"

namespace torv::port {

// Below every address compiled suite images use before relocation
// (0x40000000 up) and clear of the image at 0x02000000.
inline constexpr std::uint32_t kHeapAddress = 0x10000000;

class HeapChunk {
 public:
  struct Grant {
    std::uint32_t base;
    std::uint32_t size;
  };

  // Maps size bytes (rounded up to a multiple of 4); nothing on failure.
  static std::optional<HeapChunk> map(std::uint32_t address, std::uint32_t size);

  // The whole chunk to the first request; {0, 0} while it is handed out.
  Grant take();
  // The heap gives the chunk back when the VM stops, so that a restarted VM
  // can have it again.
  void release(std::uint32_t base);

 private:
  HeapChunk(platform::FixedRegion region, std::uint32_t size) : region_(std::move(region)), size_(size) {}
  platform::FixedRegion region_;
  std::uint32_t size_;
  bool handedOut_ = false;
};

}  // namespace torv::port
