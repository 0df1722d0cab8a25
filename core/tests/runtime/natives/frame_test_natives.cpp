// Natives of torvtest.FrameTests, bound "framed" by natives.txt
// beside this file: they run through generated native frames, on the host
// thread's stack, and leave exceptions pending.
#include <cstdint>
#include <cstring>

#include "core/natives/checked_services.h"
#include "core/natives/native_roots.h"
#include "core/natives/native_services.h"
#include "core/runtime/call_in.h"
#include "core/runtime/runtime_state.h"

extern "C" {
extern char torvtest_java_FrameTests_inner[];
extern char torvtest_java_CheckedServicesTests_sleepBriefly[];

namespace {

std::uint32_t addressOf(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

// Fills bytes of stack with a pattern from seed and sums them back.
__attribute__((noinline)) std::uint32_t stackSum(std::int32_t bytes, std::uint32_t seed) {
  volatile std::uint8_t buffer[48 * 1024];
  std::uint32_t n = bytes < 0 ? 0u : static_cast<std::uint32_t>(bytes);
  if (n > sizeof buffer) n = sizeof buffer;
  for (std::uint32_t i = 0; i < n; i++) buffer[i] = static_cast<std::uint8_t>(seed + i * 7u);
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < n; i++) sum += buffer[i];
  return sum;
}

}  // namespace

// The sum of bytes of a pattern written on this native's stack (high word) and the seed (low word).
std::int64_t TorvTest_Frame_deep(std::int32_t bytes, std::int32_t seed) {
  std::uint64_t sum = stackSum(bytes, static_cast<std::uint32_t>(seed));
  return static_cast<std::int64_t>(sum << 32 | static_cast<std::uint32_t>(seed));
}

// 1 when this native's locals lie on the host's stack (below its saved context, above its base).
std::int32_t TorvTest_Frame_onHostStack() {
  std::uint32_t here = addressOf(&here);
  const auto& state = torv_runtime_state;
  return state.hostSavedSp != 0 && here < state.hostSavedSp && here > state.hostStackBase ? 1 : 0;
}

// Torv_KniThrowNew's answer; what it made is thrown when this returns.
std::int32_t TorvTest_Frame_throwNew(std::uint32_t className, std::uint32_t message) {
  return Torv_KniThrowNew(className, message);
}

// Leaves an exception pending, then compacts twice: the pending exception,
// its message and a String kept in a root all follow their moves.
std::uint32_t TorvTest_Frame_pendingAcrossCompaction(std::uint32_t className, std::uint32_t message) {
  static const std::uint16_t kept[] = {'k', 'e', 'p', 't'};
  std::uint32_t string = Torv_KniNewString(kept, 4);
  torv::natives::NativeRoots roots;
  roots.push(&string);
  if (Torv_KniThrowNew(className, message) != 0) return 0;
  Torv_CollectGarbage(TORV_GC_COMPACT);
  Torv_CollectGarbage(TORV_GC_COMPACT);
  return string;
}

// Torv_KniNewString of the first length chars of "frame" (a negative length fails).
std::uint32_t TorvTest_Frame_newString(std::int32_t length) {
  static const std::uint16_t chars[] = {'f', 'r', 'a', 'm', 'e'};
  return Torv_KniNewString(length > 5 ? nullptr : chars, length);
}

std::uint32_t TorvTest_Frame_newStringUTF(std::int32_t slashToDot) {
  return Torv_KniNewStringUTF("a/b\xc3\xa9", slashToDot);
}

// A framed native calling Java that calls a framed native, then leaving its own exception pending.
std::int32_t TorvTest_Frame_nested(std::uint32_t className, std::uint32_t message, std::int32_t depth) {
  torv::natives::NativeRoots roots;
  roots.push(&className);
  roots.push(&message);
  std::int32_t inner = static_cast<std::int32_t>(torv_call_java(torvtest_java_FrameTests_inner,
                                                                static_cast<std::uint32_t>(depth), 0, 0, 0));
  if (Torv_KniThrowNew(className, message) != 0) return -1;
  return inner;
}

// Raises through the framed services (not pending): the exception crosses this native.
std::int32_t TorvTest_Frame_raise(std::int32_t code) {
  stackSum(1024, 1);
  Torv_ThrowByCode(code);
}

// Framed: Java it calls back sleeps, which would switch threads on the host's stack.
void TorvTest_Checked_switchInFrame() { torv_call_java(torvtest_java_CheckedServicesTests_sleepBriefly, 0, 0, 0, 0); }

// Not framed: no pending-exception word to leave anything in.
void TorvTest_Checked_throwNewUnframed() {
  Torv_KniThrowNew(Torv_NewStringUTF("java/lang/Error"), 0);
}

// Not framed: whether a generated native's move to the host stack is still in force.
std::int32_t TorvTest_Frame_moved() { return torv_runtime_state.nativeSwitchRecord != 0 ? 1 : 0; }

}  // extern "C"
