// The call from native code into compiled Java, as the runtime's entry code
// provides it: runs the compiled code at an exported label with r0-r3 on the
// VM thread and returns its r0. An exception escaping the Java code continues
// in the Java code that called the native, abandoning the native's frames, so
// no resource that needs releasing may be held across such a call.
#pragma once

#include <cstdint>

extern "C" std::uint32_t torv_call_java(const void* code, std::uint32_t a0, std::uint32_t a1, std::uint32_t a2,
                                        std::uint32_t a3);
