// The VM thread's fault handler: the entry loads of compiled code, and the report of a crash
// of the VM thread with the frames of the Java code it was in.
#pragma once

#include <cstdint>

namespace torv::runtime {

// Installs the fault handler for the calling thread's faults (an alternate signal stack of its own):
// the entry loads of compiled code, else the report.
void installCrashReport();

// Whether the page at address 0 is unmapped, so that a taken entry load faults instead of loading.
bool addressZeroFaults();

// The heap whose blocks may hold compiled code, where an entry load may fault (size 0: none).
void setHeapCode(std::uint32_t base, std::uint32_t size);

// The address of the entry that the word at pc enters when it is an entry load of compiled code
// (in the image or the heap code), else 0.
std::uint32_t loadedEntryAt(std::uint32_t pc);

}  // namespace torv::runtime
