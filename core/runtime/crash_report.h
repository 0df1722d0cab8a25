// Reports a crash of the VM thread with the frames of the Java code it was in.
#pragma once

namespace torv::runtime {

// Installs the report for the calling thread's faults (an alternate signal stack of its own).
void installCrashReport();

}  // namespace torv::runtime
