// Natives of the native-interface benchmark (bench/natives): operating-
// system threads that feed a Java event queue, answer blocking natives and
// post upcalls, and the same work done in C alone as the anchors.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/natives/event_ring.h"
#include "core/natives/native_services.h"
#include "core/natives/upcall_queue.h"
#include "core/natives/wait_objects.h"
#include "core/runtime/event_natives.h"
#include "platform/event.h"
#include "port/os_services.h"

namespace {

std::vector<std::thread> workers;
std::atomic<bool> stopping{false};

void joinWorkers() {
  for (std::thread& t : workers) t.join();
  workers.clear();
}

std::int64_t microsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

// Blocking natives: the wait object a Java caller parks on, handed to the answering thread.
std::atomic<std::uint32_t> request{0};
torv::platform::Event requested(torv::platform::Event::Reset::Automatic);

void answerLoop() {
  while (!stopping.load()) {
    requested.wait(50);
    std::uint32_t waitObject = request.exchange(0);
    if (waitObject == 0) continue;
    Torv_SignalWaitObjectStatus(waitObject, 1);
    KRX_os_wakeUp();
  }
}

UpcallQueueHandle* upcalls = nullptr;

}  // namespace

extern "C" {

// Events: producers threads each append count numbered words to the queue's ring, retrying while it is full.
void Bench_Natives_startProducers(std::uint32_t queue, std::int32_t producers, std::int32_t count) {
  if (queue == 0 || producers < 1 || producers > 8 || count < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  for (std::int32_t p = 0; p < producers; p++) {
    workers.emplace_back([queue, p, count] {
      for (std::int32_t i = 0; i < count; i++) {
        while (!torv::runtime::appendEventWord(queue, torv::natives::event_word::generic(10 + p, i))) {
          std::this_thread::yield();
        }
      }
    });
  }
}

// Ends the workers: a poster still retrying gives up.
void Bench_Natives_join() {
  stopping.store(true);
  joinWorkers();
}

// The anchor: the same ring class in C memory, the same producers, a C consumer
// that waits on a platform event when the ring is empty. Microseconds in all.
std::int32_t Bench_Natives_cConsumer(std::int32_t producers, std::int32_t count) {
  static std::uint32_t words[torv::natives::kEventRingWords];
  static std::uint32_t writeIndex, readIndex;
  writeIndex = readIndex = 0;
  torv::platform::Event queued(torv::platform::Event::Reset::Automatic);
  torv::natives::EventRing ring({words, &writeIndex, &readIndex}, [&queued] { queued.set(); });
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (std::int32_t p = 0; p < producers; p++) {
    threads.emplace_back([&ring, p, count] {
      for (std::int32_t i = 0; i < count; i++) {
        while (!ring.append(torv::natives::event_word::generic(10 + p, i))) std::this_thread::yield();
      }
    });
  }
  std::int64_t taken = 0, total = static_cast<std::int64_t>(producers) * count, sum = 0;
  while (taken < total) {
    std::int32_t word = ring.take();
    if (word == torv::natives::kNoEvent) {
      queued.wait(10);
      continue;
    }
    sum += word;
    taken++;
  }
  for (std::thread& t : threads) t.join();
  return sum == 0 ? -1 : static_cast<std::int32_t>(microsSince(start));
}

// A blocking native completed by the answering thread: 1 once answered.
std::int32_t Bench_Natives_roundTrip() {
  AsyncCallState* record = currentAsyncCall();
  if (record->state == TORV_ASYNC_FIRST_CALL) {
    record->state = TORV_ASYNC_WAIT;
    request.store(asyncCallWaitObject(record));
    requested.set();
    return -1;
  }
  return record->state == TORV_ASYNC_SIGNALLED ? 1 : 0;
}

void Bench_Natives_startAnswering() {
  stopping.store(false);
  workers.emplace_back(answerLoop);
}

void Bench_Natives_stopAnswering() {
  stopping.store(true);
  requested.set();
  joinWorkers();
}

// The anchor: rounds of a ping-pong between two C threads over platform events. Microseconds in all.
std::int32_t Bench_Natives_cPingPong(std::int32_t rounds) {
  torv::platform::Event ping(torv::platform::Event::Reset::Automatic), pong(torv::platform::Event::Reset::Automatic);
  auto start = std::chrono::steady_clock::now();
  std::thread other([&] {
    for (std::int32_t i = 0; i < rounds; i++) {
      ping.wait(torv::platform::kWaitForever);
      pong.set();
    }
  });
  for (std::int32_t i = 0; i < rounds; i++) {
    ping.set();
    pong.wait(torv::platform::kWaitForever);
  }
  other.join();
  return static_cast<std::int32_t>(microsSince(start));
}

// Upcalls: a queue of the capacity; a thread posts count messages (code, items "i" sequence), retrying when refused.
std::int32_t Bench_Natives_startUpcalls(std::int32_t capacity, std::int32_t code, std::int32_t count) {
  if (upcalls) deleteUpcallQueue(upcalls);
  upcalls = createUpcallQueue(capacity, 0);
  stopping.store(false);
  if (!upcalls) return 0;
  workers.emplace_back([code, count] {
    for (std::int32_t i = 0; i < count; i++) {
      while (postUpcall(upcalls, -1, code, i, "i", i) == 0) {
        if (stopping.load()) return;
        std::this_thread::yield();
      }
    }
  });
  return 1;
}

}  // extern "C"
