// The event queues' native side: the rings that native writers append to,
// the global queue, and the posting entries any operating-system thread calls.
#pragma once

#include <cstdint>

namespace torv::runtime {

// Appends to the ring of an attached queue; false when the queue has none or the word was dropped.
bool appendEventWord(std::uint32_t queue, std::uint32_t word);
// Whether an attached queue's ring holds no untaken word (true for any other queue). Any thread.
bool eventQueueEmpty(std::uint32_t queue);
// A VM run's queues are gone when it stops.
void resetEventQueues();

}  // namespace torv::runtime

extern "C" {
void Torv_PostPointerMove(std::int32_t x, std::int32_t y);
void Torv_PostPointerPress(std::int32_t button, std::int32_t x, std::int32_t y);
void Torv_PostPointerRelease(std::int32_t button, std::int32_t x, std::int32_t y);
void Torv_PostKeyPress(std::int32_t keyCode);
void Torv_PostKeyRelease(std::int32_t keyCode);
void Torv_PostRoutedEvent(std::int32_t route, std::int32_t subKind, std::int32_t value);
// Kinds 10-15 only; any other kind posts nothing.
void Torv_PostGenericEvent(std::int32_t kind, std::int32_t value);
// Kind-8 words through the routing table when one is installed (none is), all others to the global queue.
void Torv_PostNativeEvent(std::int32_t word);
void Torv_PostEventUnrouted(std::int32_t word);
// Nothing for a null queue or one without native writes.
void Torv_PostEventWord(std::uint32_t queue, std::int32_t word);
}
