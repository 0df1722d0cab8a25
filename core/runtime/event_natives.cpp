// The event queues' rings for native writers. A Java EventQueue that
// enables native writes (it is pinned) gets an EventRing over its ring and
// index words; every producer, Java's included, appends through it. A word
// posted before the global queue exists, or to a queue without native
// writes, is dropped.
#include "core/runtime/event_natives.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "core/natives/event_ring.h"
#include "core/natives/native_services.h"
#include "core/natives/wait_objects.h"
#include "port/os_services.h"

namespace torv::runtime {

namespace {

using natives::EventRing;

// Few queues enable native writes: the global one and those of the layers above.
constexpr std::size_t kMaxRings = 8;

// A slot is free while queue is 0. The queue's address serves as the lookup key, which works
// because a queue with native writes is pinned.
struct Attached {
  std::uint32_t queue = 0;
  std::unique_ptr<EventRing> ring;
};

std::mutex ringsMutex;  // held across an append, so a reset never frees a ring in use
std::array<Attached, kMaxRings> rings;
// Read without ringsMutex by producers on other threads; 0 means no global queue, and words posted
// then are dropped.
std::atomic<std::uint32_t> globalQueue{0};

// Finds the queue's ring and runs work on it with ringsMutex held, answering none when the queue
// has no ring. The type of none follows from work's result. The mutex is not recursive, so work
// must not call back into anything that takes it.
template <typename Work>
auto withRing(std::uint32_t queue, Work&& work, decltype(work(std::declval<EventRing&>())) none) {
  if (queue == 0) return none;
  std::lock_guard<std::mutex> guard(ringsMutex);
  for (Attached& a : rings) {
    if (a.queue == queue && a.ring) return work(*a.ring);
  }
  return none;
}

std::uint32_t* wordAt(std::uint32_t address) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uintptr_t>(address));
}

// The reference is loaded before the mutex is taken. If a reset comes in between, the lookup no
// longer finds that queue and the word is dropped.
void postGlobal(std::uint32_t word) { appendEventWord(globalQueue.load(std::memory_order_acquire), word); }

}  // namespace

bool appendEventWord(std::uint32_t queue, std::uint32_t word) {
  return withRing(queue, [word](EventRing& ring) { return ring.append(word); }, false);
}

// A queue without a ring counts as empty.
bool eventQueueEmpty(std::uint32_t queue) {
  return withRing(queue, [](EventRing& ring) { return ring.empty(); }, true);
}

void resetEventQueues() {
  std::lock_guard<std::mutex> guard(ringsMutex);
  globalQueue.store(0, std::memory_order_release);
  for (Attached& a : rings) {
    a.queue = 0;
    a.ring.reset();
  }
}

}  // namespace torv::runtime

extern "C" {

using torv::runtime::appendEventWord;
using torv::runtime::postGlobal;
namespace word = torv::natives::event_word;

// Attaching a queue a second time keeps its first ring and ignores the new addresses. Slots become
// free again only through resetEventQueues.
void Torv_EventPort_attach(std::uint32_t queue, std::uint32_t words, std::uint32_t indexes) {
  if (queue == 0 || words == 0 || indexes == 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  std::lock_guard<std::mutex> guard(torv::runtime::ringsMutex);
  torv::runtime::Attached* free = nullptr;
  for (torv::runtime::Attached& a : torv::runtime::rings) {
    if (a.queue == queue) return;
    if (!free && a.queue == 0) free = &a;
  }
  if (!free) Torv_ThrowByCode(TORV_OUT_OF_MEMORY);
  // The two index words are adjacent: with indexes at 0x1000 the cells use 0x1000 and 0x1004.
  torv::natives::EventRingCells cells{torv::runtime::wordAt(words), torv::runtime::wordAt(indexes),
                                      torv::runtime::wordAt(indexes + 4)};
  // The callback keeps the queue's address for the ring's whole life, so the queue must stay where
  // it is until the reset. It signals first and wakes second, so that the woken VM thread finds
  // the signal already made.
  free->ring = std::make_unique<torv::natives::EventRing>(cells, [queue] {
    Torv_SignalWaitObject(queue);
    KRX_os_wakeUp();
  });
  // The slot is claimed only once its ring exists.
  free->queue = queue;
}

std::int32_t Torv_EventPort_append(std::uint32_t queue, std::int32_t word) {
  return appendEventWord(queue, static_cast<std::uint32_t>(word)) ? 1 : 0;
}

std::int32_t Torv_EventPort_take(std::uint32_t queue) {
  return torv::runtime::withRing(queue, [](torv::natives::EventRing& ring) { return ring.take(); },
                                 torv::natives::kNoEvent);
}

std::int32_t Torv_EventPort_isEmpty(std::uint32_t queue) {
  return torv::runtime::withRing(queue, [](torv::natives::EventRing& ring) { return ring.empty() ? 1 : 0; }, 1);
}

// Words refused because the queue has no ring are not in this count, as there is no ring to count
// them.
std::int32_t Torv_EventPort_dropped(std::uint32_t queue) {
  return torv::runtime::withRing(
      queue, [](torv::natives::EventRing& ring) { return static_cast<std::int32_t>(ring.dropped()); }, 0);
}

// The queue is not checked here: until it is attached, posted words find no ring and are dropped.
void Torv_EventPort_setGlobalQueue(std::uint32_t queue) {
  torv::runtime::globalQueue.store(queue, std::memory_order_release);
}

void Torv_EventPort_setEventSink(std::uint32_t queue) {
  if (queue != 0) {
    KRX_os_registerEventSink(queue);
  } else {
    KRX_os_unregisterEventSink();
  }
}

void Torv_PostPointerMove(std::int32_t x, std::int32_t y) { postGlobal(word::pointer(0, 0, x, y)); }
void Torv_PostPointerPress(std::int32_t button, std::int32_t x, std::int32_t y) {
  postGlobal(word::pointer(1, button, x, y));
}
void Torv_PostPointerRelease(std::int32_t button, std::int32_t x, std::int32_t y) {
  postGlobal(word::pointer(2, button, x, y));
}
void Torv_PostKeyPress(std::int32_t keyCode) { postGlobal(word::key(3, keyCode)); }
void Torv_PostKeyRelease(std::int32_t keyCode) { postGlobal(word::key(4, keyCode)); }
void Torv_PostRoutedEvent(std::int32_t route, std::int32_t subKind, std::int32_t value) {
  postGlobal(word::routed(route, subKind, value));
}
// A kind that isGenericKind rejects is dropped without any answer to the caller.
void Torv_PostGenericEvent(std::int32_t kind, std::int32_t value) {
  if (word::isGenericKind(kind)) postGlobal(word::generic(kind, value));
}
// The word is already packed and goes in bit for bit, so -1 is appended as 0xFFFFFFFF.
void Torv_PostNativeEvent(std::int32_t eventWord) { postGlobal(static_cast<std::uint32_t>(eventWord)); }
void Torv_PostEventUnrouted(std::int32_t eventWord) { postGlobal(static_cast<std::uint32_t>(eventWord)); }
// Unlike Torv_EventPort_append, this does not tell the caller whether the word was taken.
void Torv_PostEventWord(std::uint32_t queue, std::int32_t eventWord) {
  appendEventWord(queue, static_cast<std::uint32_t>(eventWord));
}

}  // extern "C"
