// The VM thread's fault handler. First the entry loads of compiled code: a
// conditional call of a rarely taken runtime entry is compiled as
// ldr<cond> rN, [rN, -rN], which faults at address 0 when its condition
// holds; the handler enters the entry that N names as bl<cond> would have
// (lr = the load + 4) and returns. Then the polls of back edges: a poll,
// ldr lr, [rN], faults in the poll page while a thread switch is requested;
// the handler enters the preemption entry the same way. Each is entered only
// for its exact fault address, its exact instruction word, in ARM state, in
// compiled code. Anything else gets a report for a crash
// inside Java code: the faulting place and the return
// addresses of the compiled frames above it, found through the saved frame
// pointers (the compiled frame's return address and caller's fp). The addresses can be
// named with the image's method map (tools/where). Runs on its own stack.
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>

#include <array>
#include <cstdint>
#include <cstdio>

#include "core/runtime/crash_report.h"
#include "image_layout.h"

extern "C" {
extern const std::uint32_t torv_image[];
extern const std::uint32_t torv_image_end[];
extern const std::uint8_t Scheduler_pollPage[] __asm__("Scheduler.pollPage");
}

namespace torv::runtime {

namespace {

namespace L = torv::layout;

std::array<char, 16384> alternateStack;

std::uint32_t addressOf(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

// The entries by the register of their load form.
struct EntryLoad {
  std::int32_t reg;
  const char* entry;
};
const std::array<EntryLoad, L::kEntryLoadCount> kEntryLoads{{
    {L::kEntryLoadNullPointer, RuntimeSupport_trapNullPointer},
    {L::kEntryLoadArrayIndex, RuntimeSupport_trapArrayIndex},
    {L::kEntryLoadClassCast, RuntimeSupport_trapClassCast},
    {L::kEntryLoadArithmetic, RuntimeSupport_trapArithmetic},
    {L::kEntryLoadStackLimit, RuntimeSupport_checkStackLimit},
    {L::kEntryLoadFrameStackLimit, RuntimeSupport_checkFrameStackLimit},
    {L::kEntryLoadStackOrSwitch, RuntimeSupport_checkStackLimitOrSwitch},
    {L::kEntryLoadPreemption, ThreadContext_preemptionEntry},
}};

// The heap, whose pinned blocks hold the code of loaded classes (0 size: no VM runs).
std::uint32_t heapCodeBase = 0;
std::uint32_t heapCodeSize = 0;

bool inCompiledCode(std::uint32_t pc) {
  if (pc >= addressOf(torv_image) && pc < addressOf(torv_image_end)) return true;
  return pc - heapCodeBase < heapCodeSize;
}

// The entry an instruction word enters as a load form, else null.
const char* entryOfLoad(std::uint32_t word) {
  if ((word >> 28) >= 0xE) return nullptr;
  const std::uint32_t n = (word >> 12) & 15;
  const std::uint32_t expected = static_cast<std::uint32_t>(L::kEntryLoadWord) +
                                 n * static_cast<std::uint32_t>(L::kEntryLoadRegisterStep);
  if ((word & 0x0FFFFFFFu) != expected) return nullptr;
  for (const EntryLoad& load : kEntryLoads) {
    if (static_cast<std::uint32_t>(load.reg) == n) return load.entry;
  }
  return nullptr;
}

// ldr lr, [rN] with N one of the bases a poll loads through.
bool isPollLoad(std::uint32_t word) {
  const std::uint32_t n = (word >> 16) & 15;
  return (word & ~0x000F0000u) == static_cast<std::uint32_t>(L::kPollLoadWord) &&
         ((static_cast<std::uint32_t>(L::kPollLoadBases) >> n) & 1) != 0;
}

}  // namespace

std::uint32_t loadedEntryAt(std::uint32_t pc) {
  if (pc % 4 != 0 || !inCompiledCode(pc)) return 0;
  const char* entry = entryOfLoad(*reinterpret_cast<const std::uint32_t*>(pc));
  return entry == nullptr ? 0 : addressOf(entry);
}

bool pollAt(std::uint32_t pc) {
  return pc % 4 == 0 && inCompiledCode(pc) && isPollLoad(*reinterpret_cast<const std::uint32_t*>(pc));
}

bool enterFaultedPoll(int signal, const siginfo_t* info, mcontext_t* registers) {
  if (signal != SIGSEGV || (registers->arm_cpsr & 0x20u) != 0) return false;
  const std::uint32_t offset = addressOf(info->si_addr) - addressOf(Scheduler_pollPage);
  if (offset >= static_cast<std::uint32_t>(L::kPollPageSize)) return false;
  const auto pc = static_cast<std::uint32_t>(registers->arm_pc);
  if (!pollAt(pc)) return false;
  registers->arm_lr = pc + 4;
  registers->arm_pc = addressOf(ThreadContext_preemptionEntry);
  return true;
}

namespace {

// An entry load that faulted (ARM state, address 0): enter its entry as the call would have. Register edits only.
bool enterLoadedEntry(int signal, const siginfo_t* info, mcontext_t* registers) {
  if (signal != SIGSEGV || info->si_addr != nullptr || (registers->arm_cpsr & 0x20u) != 0) return false;
  const auto pc = static_cast<std::uint32_t>(registers->arm_pc);
  const std::uint32_t entry = loadedEntryAt(pc);
  if (entry == 0) return false;
  registers->arm_lr = pc + 4;
  registers->arm_pc = entry;
  return true;
}

void writeText(const char* text, std::size_t length) {
  while (length > 0) {
    ssize_t written = ::write(STDERR_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

void report(int signal, siginfo_t* info, void* context) {
  auto* registers = &static_cast<ucontext_t*>(context)->uc_mcontext;
  if (enterLoadedEntry(signal, info, registers) || enterFaultedPoll(signal, info, registers)) return;
  char line[160];
  int n = std::snprintf(line, sizeof line, "torv: signal %d at pc %08lx (lr %08lx, sp %08lx, address %08lx)\n", signal,
                        registers->arm_pc, registers->arm_lr, registers->arm_sp,
                        reinterpret_cast<unsigned long>(info->si_addr));
  writeText(line, static_cast<std::size_t>(n));
  // The innermost frames and the outermost ones: a runaway recursion shows its start.
  constexpr int kShown = 24;
  static std::array<std::uint32_t, 4096> frames;
  int count = 0;
  std::uint32_t fp = static_cast<std::uint32_t>(registers->arm_fp);
  while (count < static_cast<int>(frames.size()) && fp != 0 && fp % 4 == 0 && fp >= 0x1000) {
    frames[static_cast<std::size_t>(count++)] = fp;
    fp = *reinterpret_cast<const std::uint32_t*>(fp + layout::kFrameCallerFp);
  }
  for (int i = 0; i < count; i++) {
    if (i == kShown && count > 2 * kShown) {
      n = std::snprintf(line, sizeof line, "  ... %d frames ...\n", count - 2 * kShown);
      writeText(line, static_cast<std::size_t>(n));
      i = count - kShown;
    }
    std::uint32_t frame = frames[static_cast<std::size_t>(i)];
    std::uint32_t returnAddress = *reinterpret_cast<const std::uint32_t*>(frame + layout::kFrameReturnAddress);
    n = std::snprintf(line, sizeof line, "  called from %08x (frame %08x)\n", returnAddress - 4, frame);
    writeText(line, static_cast<std::size_t>(n));
  }
  _exit(layout::kExitFatal);
}

}  // namespace

bool addressZeroFaults() {
  unsigned char resident = 0;
  const long page = sysconf(_SC_PAGESIZE);
  return mincore(nullptr, static_cast<std::size_t>(page > 0 ? page : 4096), &resident) != 0 && errno == ENOMEM;
}

void setHeapCode(std::uint32_t base, std::uint32_t size) {
  heapCodeBase = base;
  heapCodeSize = size;
}

void installCrashReport() {
  stack_t stack{};
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  sigaltstack(&stack, nullptr);
  struct sigaction action{};
  action.sa_sigaction = report;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigaction(signal, &action, nullptr);
}

}  // namespace torv::runtime
