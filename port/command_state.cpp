/*
 * Holds one copied block of bytes for the process, in the static buffer when it fits and in a heap
 * block otherwise; kept and keptCount change together and describe the current copy.
 */
#include "port/command_state.h"

#include <cstdlib>
#include <cstring>

namespace torv::port {
namespace {

std::uint8_t staticBuffer[kCommandStateBuffer];
std::uint8_t* kept = nullptr;  // staticBuffer, a heap block, or nullptr
std::int32_t keptCount = 0;

void freeBlock() {
  // A block from a caller's allocator ends here too, so it must be one that free accepts.
  if (kept != nullptr && kept != staticBuffer) std::free(kept);
  kept = nullptr;
  keptCount = 0;
}

}  // namespace

bool keepCommandState(const std::uint8_t* bytes, std::int32_t count, CommandStateAllocator allocate) {
  if (count < 0 || (count > 0 && bytes == nullptr)) return false;
  if (count <= kCommandStateBuffer) {
    freeBlock();
    std::memcpy(staticBuffer, bytes, static_cast<std::size_t>(count));
    kept = count > 0 ? staticBuffer : nullptr;
    keptCount = count;
    return true;
  }
  // The new block first, so that a failure keeps the previous state whole.
  auto* block = static_cast<std::uint8_t*>((allocate != nullptr ? allocate : std::malloc)(static_cast<std::size_t>(count)));
  if (block == nullptr) return false;
  std::memcpy(block, bytes, static_cast<std::size_t>(count));
  freeBlock();
  kept = block;
  keptCount = count;
  return true;
}

// The pointer is borrowed: the next successful keep, or a clear, ends its use.
KeptCommandState keptCommandState() { return {kept, keptCount, kept == staticBuffer}; }

void clearCommandState() { freeBlock(); }

}  // namespace torv::port
