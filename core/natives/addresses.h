// Java references and raw addresses are 32-bit words on this target; these
// convert between them and C pointers in one place.
#pragma once

#include <cstdint>

namespace torv::natives {

inline std::uint32_t addressOf(const void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

template <typename T>
T* pointerAt(std::uint32_t address) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(address));
}

}  // namespace torv::natives
