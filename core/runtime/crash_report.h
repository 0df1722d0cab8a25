// The VM thread's fault handler: the entry loads and polls of compiled code, and the report of a crash
// of the VM thread with the frames of the Java code it was in.
#pragma once

#include <signal.h>
#include <ucontext.h>

#include <cstdint>

// The runtime entries that entry loads enter (throw_entries.S, thread_context.S).
extern "C" {
extern char RuntimeSupport_trapNullPointer[] __asm__("RuntimeSupport.trapNullPointer");
extern char RuntimeSupport_trapArrayIndex[] __asm__("RuntimeSupport.trapArrayIndex");
extern char RuntimeSupport_trapClassCast[] __asm__("RuntimeSupport.trapClassCast");
extern char RuntimeSupport_trapArithmetic[] __asm__("RuntimeSupport.trapArithmetic");
extern char RuntimeSupport_checkStackLimit[] __asm__("RuntimeSupport.checkStackLimit");
extern char RuntimeSupport_checkFrameStackLimit[] __asm__("RuntimeSupport.checkFrameStackLimit");
extern char RuntimeSupport_checkStackLimitOrSwitch[] __asm__("RuntimeSupport.checkStackLimitOrSwitch");
extern char ThreadContext_preemptionEntry[] __asm__("ThreadContext.preemptionEntry");
}

namespace torv::runtime {

// Installs the fault handler for the calling thread's faults (an alternate signal stack of its own):
// the entry loads and polls of compiled code, else the report.
void installCrashReport();

// Whether the page at address 0 is unmapped, so that a taken entry load faults instead of loading.
bool addressZeroFaults();

// The heap whose blocks may hold compiled code, where an entry load may fault (size 0: none).
void setHeapCode(std::uint32_t base, std::uint32_t size);

// The address of the entry that the word at pc enters when it is an entry load of compiled code
// (in the image or the heap code), else 0.
std::uint32_t loadedEntryAt(std::uint32_t pc);

// Whether the word at pc is a back edge's poll in compiled code (ldr lr, [rN], RuntimeLayout's POLL_LOAD_).
bool pollAt(std::uint32_t pc);

// A fault of a poll in the poll page (SIGSEGV, ARM state, pollAt the faulting pc): enters the preemption
// entry as a call from the poll would have (lr = pc + 4) and answers true; anything else is left alone.
bool enterFaultedPoll(int signal, const siginfo_t* info, mcontext_t* registers);

}  // namespace torv::runtime
