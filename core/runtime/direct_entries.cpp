#include "core/runtime/direct_entries.h"

#include <cstdint>

#include "core/runtime/call_in.h"

extern "C" {
extern char torv_java_Scheduler_xIterate[];
extern char torv_java_VMControl_exitCode[];
extern std::uint32_t Scheduler_switchRequest __asm__("Scheduler.switchRequest");

void Torv_RequestThreadSwitch() { __atomic_store_n(&Scheduler_switchRequest, 1u, __ATOMIC_RELAXED); }

std::int32_t Torv_RunScheduler(std::int32_t budgetMillis) {
  return static_cast<std::int32_t>(
      torv_call_java(torv_java_Scheduler_xIterate, static_cast<std::uint32_t>(budgetMillis), 0, 0, 0));
}

std::int32_t Torv_GetExitCode() {
  return static_cast<std::int32_t>(torv_call_java(torv_java_VMControl_exitCode, 0, 0, 0, 0));
}

}  // extern "C"
