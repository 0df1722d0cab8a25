// The machine-level state block shared by the assembler entries and Java.
#pragma once
#include <cstdint>

namespace torv::runtime {

struct RuntimeState {
  std::uint32_t callStateTop;
  std::uint32_t callStateLimit;
  std::uint32_t callStateCurrent;
  std::uint32_t callStateBase;
  std::uint32_t fullLimit;
  std::uint32_t javaLimit;
  std::uint32_t hostStackSize;
  std::uint32_t reserveCount;
  std::uint32_t nativeArgs;
  std::uint32_t hostStackTop;
  std::uint32_t compactorRootCell;
};

// Empties the native call-state area: only its bottom pseudo-record, whose
// saved frame pointer is 0, remains; no stack limit is in force.
void resetRuntimeState();

}  // namespace torv::runtime

extern "C" torv::runtime::RuntimeState torv_runtime_state;
