// Calls from native code into compiled Java code.
#pragma once
#include <cstdint>

extern "C" {
// Runs compiled Java code (an exported label of the image) with a0-a3 in
// r0-r3 on the VM thread and answers its r0. It pushes a native call-state
// record around the call; an exception that the Java code does not catch
// continues in the Java code that called the current native, abandoning
// the native's C frames: hold no RAII resource across a call that may throw.
std::uint32_t torv_call_java(const void* code, std::uint32_t a0, std::uint32_t a1, std::uint32_t a2,
                             std::uint32_t a3);
}
