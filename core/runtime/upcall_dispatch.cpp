// Drained upcall messages into the Java dispatcher, and the natives that
// tell the main loop a consumer exists.
#include "core/runtime/upcall_dispatch.h"

#include <atomic>

#include "core/runtime/call_in.h"
#include "core/runtime/upcall_delivery.h"

extern "C" {
extern char torv_java_UpcallDispatcher_deliverFromNative[];
}

namespace torv::runtime {

namespace {
// Starts false, so drainUpcallsToJava does nothing until Torv_UpcallPort_enableDelivery sets it;
// resetUpcallConsumer clears it again.
std::atomic<bool> consumerReady{false};
}  // namespace

bool upcallConsumerReady() { return consumerReady.load(std::memory_order_acquire); }

void resetUpcallConsumer() { consumerReady.store(false, std::memory_order_release); }

void drainUpcallsToJava() {
  // Only this path checks the flag: Torv_DispatchUpcalls called directly drains regardless. Its
  // result is dropped because a refused message is still queued for a later drain.
  if (upcallConsumerReady()) Torv_DispatchUpcalls();
}

}  // namespace torv::runtime

extern "C" {

std::int32_t Torv_DeliverUpcall(std::int32_t target, std::int32_t code, std::int32_t argument,
                                std::uint32_t payload) {
  // The cast to signed lets a negative Java answer show: the word 0xFFFFFFFF becomes -1, which
  // counts as refused, while 0 counts as taken.
  auto answer = static_cast<std::int32_t>(torv_call_java(torv_java_UpcallDispatcher_deliverFromNative,
                                                         static_cast<std::uint32_t>(target),
                                                         static_cast<std::uint32_t>(code),
                                                         static_cast<std::uint32_t>(argument), payload));
  return answer >= 0 ? 1 : 0;
}

std::int32_t Torv_DispatchUpcalls() {
  return torv::runtime::dispatchUpcalls([](std::int32_t target, std::int32_t code, std::int32_t argument,
                                           std::uint32_t payload) {
           // Turns the 1 or 0 into the bool the drain expects; false ends the drain at this
           // message.
           return Torv_DeliverUpcall(target, code, argument, payload) != 0;
         })
             ? 1
             : 0;
}

// The release store pairs with the acquire load in upcallConsumerReady: a thread that sees true
// also sees what was written before this call.
void Torv_UpcallPort_enableDelivery() { torv::runtime::consumerReady.store(true, std::memory_order_release); }

}  // extern "C"
