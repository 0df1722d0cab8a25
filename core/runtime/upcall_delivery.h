// Draining the upcall queues into Java on the VM thread, and the slot of the
// application manager's queue.
#pragma once

#include <cstdint>
#include <functional>

#include "core/natives/upcall_queue.h"

namespace torv::runtime {

// (target, code, argument, payload) -> whether Java took the message; a
// refused message stays queued and draining stops there.
using UpcallDeliver = std::function<bool(std::int32_t, std::int32_t, std::int32_t, std::uint32_t)>;

// Every queue in list order; false when a message could not be read or was
// refused. Runs inside the Java state (objects are made).
bool dispatchUpcalls(const UpcallDeliver& deliver);

}  // namespace torv::runtime

extern "C" {
// Null until the application manager has made its queue.
UpcallQueueHandle* getAmsUpcallQueue();
void setAmsUpcallQueue(UpcallQueueHandle* queue);
}
