// Entries of the port layer into the runtime that manage the Java state
// themselves. Torv_RequestThreadSwitch may be called from any
// operating-system thread (the tick's); the others only on the VM thread,
// outside Java code.
#pragma once
#include <cstdint>

extern "C" {
// Asks for a Java thread switch at the next preemption point: sets the switch-request word, then
// makes the poll page unreadable, so the next poll of a back edge faults into the preemption entry.
void Torv_RequestThreadSwitch();
// One scheduler step of at most budgetMillis of Java: the time until Java
// must run again, or the step's end code when the VM has ended.
std::int32_t Torv_RunScheduler(std::int32_t budgetMillis);
// The exit code the VM recorded (System.exit, a fatal end).
std::int32_t Torv_GetExitCode();
// VM start: the heap from the port layer, the runtime core and the bootstrap
// with the arguments (argumentCount NUL-terminated modified UTF-8 strings);
// 0, or -1 when the heap could not be set up or the arguments are invalid.
std::int32_t Torv_StartVM(std::int32_t argumentCount, const char* const* argumentVector);
// VM stop: the queues' Java consumers and the run-level wait object are
// dropped, the heap goes back to the port layer, and no Java state remains.
void Torv_StopVM();
}

namespace torv::runtime {
// The poll page readable (no switch requested) or not; false when mprotect refused.
bool setPollPageReadable(bool readable);
// At VM start: whether the system's pages fit the poll page, which is then made readable.
bool preparePollPage();
// Takes a pending request outside Java code: the page readable again, then the word cleared.
void clearSwitchRequest();
}  // namespace torv::runtime
