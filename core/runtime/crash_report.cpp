// A report for a crash inside Java code: the faulting place and the return
// addresses of the compiled frames above it, found through the saved frame
// pointers (the compiled frame's return address and caller's fp). The addresses can be
// named with the image's method map (tools/where). Runs on its own stack.
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "core/runtime/crash_report.h"
#include "image_layout.h"

namespace torv::runtime {

namespace {

std::array<char, 16384> alternateStack;

void writeText(const char* text, std::size_t length) {
  while (length > 0) {
    ssize_t written = ::write(STDERR_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

void report(int signal, siginfo_t* info, void* context) {
  const auto* registers = &static_cast<ucontext_t*>(context)->uc_mcontext;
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
