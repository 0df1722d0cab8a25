// The main loop's side of the upcall dispatcher: whether a Java consumer
// exists, and the drain into it.
#pragma once

#include <cstdint>

namespace torv::runtime {

// True once the Java dispatcher exists: until then messages stay queued and
// a pending one does not make the main loop step again at once.
bool upcallConsumerReady();
// A new VM run has no dispatcher.
void resetUpcallConsumer();
// Drains every queue into the dispatcher (VM thread, between scheduler steps).
void drainUpcallsToJava();

}  // namespace torv::runtime

extern "C" {
// Hands one drained message to the Java dispatcher: 1 when Java took it
// (delivered, or no listener wanted it), 0 when refused (it stays queued).
std::int32_t Torv_DeliverUpcall(std::int32_t target, std::int32_t code, std::int32_t argument,
                                std::uint32_t payload);
// Drains every queue through Torv_DeliverUpcall; 0 when a message stayed queued.
std::int32_t Torv_DispatchUpcalls();
}
