// The machine-level state block shared by the assembler entries and Java.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image_layout.h"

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
  std::uint32_t nativeSwitchRecord;
  std::uint32_t nativeSwitchLimit;
  std::uint32_t hostSavedSp;
  std::uint32_t hostStackBase;
};

// The block's words are where the Java layout (and the assembler that places them) has them.
static_assert(offsetof(RuntimeState, callStateTop) == layout::kStateCallStateTop);
static_assert(offsetof(RuntimeState, callStateLimit) == layout::kStateCallStateLimit);
static_assert(offsetof(RuntimeState, callStateCurrent) == layout::kStateCallStateCurrent);
static_assert(offsetof(RuntimeState, callStateBase) == layout::kStateCallStateBase);
static_assert(offsetof(RuntimeState, fullLimit) == layout::kStateFullLimit);
static_assert(offsetof(RuntimeState, javaLimit) == layout::kStateJavaLimit);
static_assert(offsetof(RuntimeState, hostStackSize) == layout::kStateHostStackSize);
static_assert(offsetof(RuntimeState, reserveCount) == layout::kStateReserveCount);
static_assert(offsetof(RuntimeState, nativeArgs) == layout::kStateNativeArgs);
static_assert(offsetof(RuntimeState, hostStackTop) == layout::kStateHostStackTop);
static_assert(offsetof(RuntimeState, compactorRootCell) == layout::kStateCompactorRootCell);
static_assert(offsetof(RuntimeState, nativeSwitchRecord) == layout::kStateNativeSwitchRecord);
static_assert(offsetof(RuntimeState, nativeSwitchLimit) == layout::kStateNativeSwitchLimit);
static_assert(offsetof(RuntimeState, hostSavedSp) == layout::kStateHostSavedSp);
static_assert(offsetof(RuntimeState, hostStackBase) == layout::kStateHostStackBase);
static_assert(sizeof(RuntimeState) == layout::kStateSize);

// Empties the native call-state area: only its bottom pseudo-record, whose
// saved frame pointer is 0, remains; no stack limit is in force.
void resetRuntimeState();

}  // namespace torv::runtime

extern "C" torv::runtime::RuntimeState torv_runtime_state;
