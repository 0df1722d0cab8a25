// Natives of torvtest.natives.EventTests: the posting entries called on
// the VM thread, and operating-system threads that post numbered words
// (generic kind 10 + producer, the sequence as value). Bound by natives.txt
// beside this file.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/natives/native_services.h"
#include "core/runtime/event_natives.h"
#include "port/os_services.h"

namespace {

std::vector<std::thread> posters;
std::atomic<std::int32_t> postersDone{0};

void postNumbered(std::int32_t producer, std::int32_t count) {
  for (std::int32_t sequence = 0; sequence < count; sequence++) {
    Torv_PostGenericEvent(10 + producer, sequence);
    if (sequence % 64 == 0) std::this_thread::yield();
  }
  postersDone.fetch_add(1);
}

}  // namespace

extern "C" {

// Calls one posting entry: 0 move (a, b), 1 press (a, b, c), 2 release (a, b, c), 3 key press (a),
// 4 key release (a), 5 routed (a, b, c), 6 generic (a, b), 7 native (a), 8 unrouted (a), 9 the port
// layer's KRX_os_postEvent (a), 10 Torv_PostEventWord to queue a with word b.
void TorvTest_Event_post(std::int32_t entry, std::int32_t a, std::int32_t b, std::int32_t c) {
  switch (entry) {
    case 0: Torv_PostPointerMove(a, b); break;
    case 1: Torv_PostPointerPress(a, b, c); break;
    case 2: Torv_PostPointerRelease(a, b, c); break;
    case 3: Torv_PostKeyPress(a); break;
    case 4: Torv_PostKeyRelease(a); break;
    case 5: Torv_PostRoutedEvent(a, b, c); break;
    case 6: Torv_PostGenericEvent(a, b); break;
    case 7: Torv_PostNativeEvent(a); break;
    case 8: Torv_PostEventUnrouted(a); break;
    case 9: KRX_os_postEvent(a); break;
    case 10: Torv_PostEventWord(static_cast<std::uint32_t>(a), b); break;
    default: Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  }
}

// threads operating-system threads (producers 0.. of at most 6) each post count numbered words.
void TorvTest_Event_startPosters(std::int32_t threads, std::int32_t count) {
  if (threads < 1 || threads > 6 || count < 0 || count > 0x0FFFFFFF) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  postersDone.store(0);
  for (std::int32_t i = 0; i < threads; i++) posters.emplace_back(postNumbered, i, count);
}

std::int32_t TorvTest_Event_postersDone() { return postersDone.load(); }

void TorvTest_Event_joinPosters() {
  for (std::thread& t : posters) t.join();
  posters.clear();
}

}  // extern "C"
