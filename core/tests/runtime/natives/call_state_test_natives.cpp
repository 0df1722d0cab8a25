// Natives of torvtest.natives.CallStateTests: a native that keeps a root
// while Java it calls lets other threads run. Bound by natives.txt beside
// this file.
#include <cstdint>
#include <thread>

#include "core/natives/native_roots.h"
#include "core/natives/native_services.h"
#include "core/runtime/call_in.h"
#include "core/runtime/direct_entries.h"

extern "C" {
extern char torvtest_java_CallStateTests_upcall[];
extern std::uint32_t Scheduler_switchRequest __asm__("Scheduler.switchRequest");

std::uint32_t TorvTest_CallState_holdAcross(std::uint32_t object, std::int32_t id) {
  torv::natives::NativeRoots roots;
  roots.push(&object);
  std::uint32_t answer = torv_call_java(torvtest_java_CallStateTests_upcall, static_cast<std::uint32_t>(id), 0, 0, 0);
  // Another thread's answer means the records were mixed up: no root to trust.
  if (answer != static_cast<std::uint32_t>(id)) return 0;
  return object;
}

std::uint32_t TorvTest_CallState_holdCompacting(std::uint32_t object) {
  torv::natives::NativeRoots roots;
  roots.push(&object);
  Torv_CollectGarbage(TORV_GC_COMPACT);
  return object;
}

// The switch request as another operating-system thread leaves it: no
// preemption point runs inside this native, so nothing takes it first.
std::int32_t TorvTest_CallState_switchFromThread() {
  torv::runtime::clearSwitchRequest();
  std::thread requester([] { Torv_RequestThreadSwitch(); });
  requester.join();
  return static_cast<std::int32_t>(__atomic_load_n(&Scheduler_switchRequest, __ATOMIC_RELAXED));
}

std::int32_t TorvTest_CallState_exitCode() { return Torv_GetExitCode(); }

}  // extern "C"
