// The command state that outlives a VM restart inside one process: the
// application manager keeps its next command here before it asks for the
// restart and takes it back when the new VM starts. One slot: a second
// store replaces the first. Up to 4096 bytes live in a static buffer, larger
// states in a block of the C heap. All calls come from the VM thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace torv::port {

inline constexpr std::int32_t kCommandStateBuffer = 4096;

using CommandStateAllocator = void* (*)(std::size_t);

// Keeps a copy of count bytes (count 0 keeps nothing). False when the heap
// block cannot be allocated: the copy kept before stays as it was.
bool keepCommandState(const std::uint8_t* bytes, std::int32_t count, CommandStateAllocator allocate = nullptr);

struct KeptCommandState {
  const std::uint8_t* bytes;
  std::int32_t count;        // 0 when nothing is kept
  bool inStaticBuffer;
};

KeptCommandState keptCommandState();

// Forgets the kept state and frees its heap block.
void clearCommandState();

}  // namespace torv::port
