// Natives of torvtest.natives.UpcallTests: an upcall queue of the test's
// own, messages posted on it from the VM thread, and operating-system
// threads that post numbered messages, retrying when the queue refuses.
// Bound by natives.txt beside this file.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/natives/native_services.h"
#include "core/natives/upcall_queue.h"

namespace {

UpcallQueueHandle* queue = nullptr;
std::vector<std::thread> producers;
std::atomic<std::int32_t> finished{0};
std::atomic<std::int32_t> refusals{0};

void produce(std::int32_t producer, std::int32_t count, std::int32_t code) {
  for (std::int32_t sequence = 0; sequence < count; sequence++) {
    while (postUpcall(queue, -1, code, producer, "ii", producer, sequence) == 0) {
      refusals.fetch_add(1);
      std::this_thread::yield();
    }
  }
  finished.fetch_add(1);
}

}  // namespace

extern "C" {

// A fresh queue of the capacity (priority 0), replacing the last one; 0 when it could not be made.
std::int32_t TorvTest_Upcall_makeQueue(std::int32_t capacity) {
  if (queue) deleteUpcallQueue(queue);
  queue = createUpcallQueue(capacity, 0);
  return queue ? 1 : 0;
}

// Posts (target -1, code, argument) with the items of shape: 0 none, 1 "i" 7 and "s" "ab",
// 2 "a" text, 3 "I" of count ints 0.., 4 "s" of count chars 'a'.. ; the post's answer.
std::int32_t TorvTest_Upcall_post(std::int32_t code, std::int32_t argument, std::int32_t shape, std::int32_t count) {
  if (!queue || count < 0 || count > 4096) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  static const std::uint16_t ab[] = {'a', 'b'};
  std::vector<std::int32_t> ints(static_cast<std::size_t>(count));
  std::vector<std::uint16_t> chars(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; i++) {
    ints[static_cast<std::size_t>(i)] = i;
    chars[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>('a' + i % 26);
  }
  switch (shape) {
    case 0: return postUpcall(queue, -1, code, argument, "");
    case 1: return postUpcall(queue, -1, code, argument, "is", 7, ab, 2);
    case 2: return postUpcall(queue, -1, code, argument, "a", "widened");
    case 3: return postUpcall(queue, -1, code, argument, "I", ints.data(), count);
    case 4: return postUpcall(queue, -1, code, argument, "s", chars.data(), count);
    default: Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  }
}

// threads operating-system threads each post count messages (argument: the producer; items "ii":
// producer, sequence) of the code, retrying when refused.
void TorvTest_Upcall_startProducers(std::int32_t threads, std::int32_t count, std::int32_t code) {
  if (!queue || threads < 1 || threads > 16 || count < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  finished.store(0);
  refusals.store(0);
  for (std::int32_t i = 0; i < threads; i++) producers.emplace_back(produce, i, count, code);
}

// Producers that have posted all their messages.
std::int32_t TorvTest_Upcall_finished() { return finished.load(); }

// Joins the producers (all finished); the refusals they retried.
std::int32_t TorvTest_Upcall_joinProducers() {
  for (std::thread& t : producers) t.join();
  producers.clear();
  return refusals.load();
}

std::int32_t TorvTest_Upcall_pending() { return upcallsPending(); }

}  // extern "C"
