/*
 * Passes event words from many producers to one consumer through a circular buffer. append fills a
 * slot and then publishes it with a release store of the write index, which take acquires before
 * reading; the read index hands freed slots back the same way.
 */
#include "core/natives/event_ring.h"

namespace torv::natives {

namespace {
std::atomic_ref<std::uint32_t> cell(std::uint32_t* word) { return std::atomic_ref<std::uint32_t>(*word); }
}  // namespace

bool EventRing::append(std::uint32_t word) {
  bool stored = false;
  {
    std::lock_guard<std::mutex> guard(producers_);
    std::uint32_t write = cell(cells_.writeIndex).load(std::memory_order_relaxed);
    std::uint32_t next = (write + 1) % kEventRingWords;
    // One slot stays free, since equal indexes mean empty: with write 255 and read 0, next is 0
    // and the ring is full.
    if (next != cell(cells_.readIndex).load(std::memory_order_acquire)) {
      cells_.words[write] = word;
      cell(cells_.writeIndex).store(next, std::memory_order_release);
      stored = true;
    } else if (word == static_cast<std::uint32_t>(kStopWord)) {
      // The stop must end the pump even behind a full ring.
      stopPending_.store(true, std::memory_order_release);
      stored = true;
    } else {
      dropped_.fetch_add(1, std::memory_order_relaxed);
    }
  }
  // Runs after the lock is released, so the callback may itself append.
  if (stored && signal_) signal_();
  return stored;
}

std::int32_t EventRing::take() {
  std::uint32_t read = cell(cells_.readIndex).load(std::memory_order_relaxed);
  if (read == cell(cells_.writeIndex).load(std::memory_order_acquire)) {
    if (!stopPending_.load(std::memory_order_acquire)) return kNoEvent;
    // Clearing the flag delivers several set-aside stops as one.
    return stopPending_.exchange(false, std::memory_order_acq_rel) ? kStopWord : kNoEvent;
  }
  auto word = static_cast<std::int32_t>(cells_.words[read]);
  cell(cells_.readIndex).store((read + 1) % kEventRingWords, std::memory_order_release);
  return word;
}

bool EventRing::empty() const {
  return cell(cells_.readIndex).load(std::memory_order_acquire) ==
             cell(cells_.writeIndex).load(std::memory_order_acquire) &&
         !stopPending_.load(std::memory_order_acquire);
}

}  // namespace torv::natives
