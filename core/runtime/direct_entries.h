// Entries of the port layer into the runtime that manage the Java state
// themselves. Torv_RequestThreadSwitch may be called from any
// operating-system thread (the tick's); the others only on the VM thread,
// outside Java code.
#pragma once
#include <cstdint>

extern "C" {
// Asks for a Java thread switch at the next preemption point; touches only the switch-request word.
void Torv_RequestThreadSwitch();
// One scheduler step of at most budgetMillis of Java: the time until Java
// must run again, or the step's end code when the VM has ended.
std::int32_t Torv_RunScheduler(std::int32_t budgetMillis);
// The exit code the VM recorded (System.exit, a fatal end).
std::int32_t Torv_GetExitCode();
}
