#include "core/runtime/direct_entries.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "core/runtime/call_in.h"
#include "image_layout.h"

extern "C" {
extern char torv_java_Scheduler_xIterate[];
extern char torv_java_VMControl_exitCode[];
extern std::uint32_t Scheduler_switchRequest __asm__("Scheduler.switchRequest");
extern std::uint8_t Scheduler_pollPage[] __asm__("Scheduler.pollPage");
}

namespace torv::runtime {

namespace L = torv::layout;

bool setPollPageReadable(bool readable) {
  return mprotect(Scheduler_pollPage, L::kPollPageSize, readable ? PROT_READ : PROT_NONE) == 0;
}

bool preparePollPage() {
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || L::kPollPageSize % page != 0) return false;
  return setPollPageReadable(true);
}

void clearSwitchRequest() {
  // Readable first, then the word: see the preemption entry (thread_context.S) for why.
  setPollPageReadable(true);
  __atomic_store_n(&Scheduler_switchRequest, 0u, __ATOMIC_RELAXED);
}

}  // namespace torv::runtime

extern "C" {

// The word first, then the page: see the preemption entry (thread_context.S) for why. The page
// is the runtime's own and preparePollPage made it once, so mprotect cannot fail here.
void Torv_RequestThreadSwitch() {
  __atomic_store_n(&Scheduler_switchRequest, 1u, __ATOMIC_RELAXED);
  torv::runtime::setPollPageReadable(false);
}

std::int32_t Torv_RunScheduler(std::int32_t budgetMillis) {
  return static_cast<std::int32_t>(
      torv_call_java(torv_java_Scheduler_xIterate, static_cast<std::uint32_t>(budgetMillis), 0, 0, 0));
}

std::int32_t Torv_GetExitCode() {
  return static_cast<std::int32_t>(torv_call_java(torv_java_VMControl_exitCode, 0, 0, 0, 0));
}

}  // extern "C"
