// Upcall queues: rings of 32-bit words through which any operating-system
// thread hands typed messages to Java without touching the heap. The VM
// thread drains them at each step of the main loop, lowest priority value
// first, and turns each message into Java objects for the dispatcher.
//
// A message, in consecutive ring words (wrapping at the end):
//
//   +-------------+--------+------+----------+---------+-----+
//   | item count  | target | code | argument | item 1  | ... |
//   +-------------+--------+------+----------+---------+-----+
//   item: header h, then h <= -1: ~h int words; h >= 1: h-1 UTF-16 chars,
//         two per word, the first in the low half, the last word padded.
//
// The ring is empty when read index = write index; one word always stays
// free. Producers of one queue are serialised by the queue's lock; a message
// becomes visible to the consumer only when the whole of it fits (the write
// index moves once, after every word is stored).
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

namespace torv::natives {

// Makes the Java objects of a message being read. Each answers the new
// object's reference, or 0 when it cannot be made (the message then stays
// queued and is read again later).
class UpcallObjects {
 public:
  virtual ~UpcallObjects() = default;
  virtual std::uint32_t newIntArray(std::span<const std::int32_t> values) = 0;
  virtual std::uint32_t newString(std::span<const std::uint16_t> chars) = 0;
  // An Object[] kept reachable (and up to date) until endObjectArray, which
  // answers its reference as it is then: making the items may move it.
  virtual std::uint32_t beginObjectArray(std::int32_t length) = 0;
  virtual void setElement(std::uint32_t array, std::int32_t index, std::uint32_t element) = 0;
  virtual std::uint32_t endObjectArray() = 0;
};

struct UpcallMessage {
  std::int32_t target = -1;
  std::int32_t code = 0;
  std::int32_t argument = 0;
  std::uint32_t payload = 0;  // null, an int[], a String or an Object[] of those
};

class UpcallQueue {
 public:
  // Words a queue's ring may have at most: its bytes stay below 2^31.
  static constexpr std::int32_t kMaxCapacity = 1 << 24;

  UpcallQueue(std::int32_t capacity, std::int32_t priority);
  UpcallQueue(const UpcallQueue&) = delete;
  UpcallQueue& operator=(const UpcallQueue&) = delete;

  std::int32_t priority() const { return priority_; }
  std::int32_t capacity() const { return capacity_; }
  bool empty() const {
    return readIndex_.load(std::memory_order_acquire) == writeIndex_.load(std::memory_order_acquire);
  }

  // Producer side (any thread): builds a message under the queue's lock and
  // commits it whole, or leaves nothing visible.
  class Writer {
   public:
    Writer(UpcallQueue& queue, std::int32_t target, std::int32_t code, std::int32_t argument);
    void putInts(std::span<const std::int32_t> values);
    void putInt(std::int32_t value) { putInts(std::span<const std::int32_t>(&value, 1)); }
    void putChars(std::span<const std::uint16_t> chars);
    void putBytes(std::span<const std::uint8_t> bytes);  // each byte widened to a char
    // True when every item fitted and the message is now visible.
    bool commit();

   private:
    bool reserve(std::int64_t words);
    void put(std::uint32_t word);

    UpcallQueue& queue_;
    std::unique_lock<std::mutex> lock_;
    std::uint32_t cursor_;
    std::uint32_t countWord_;
    std::uint32_t free_;  // words still available to this message
    std::int32_t items_ = 0;
    bool failed_ = false;
  };

  // Consumer side (the VM thread): the message at the read index. False when
  // the queue is empty or an object could not be made; the message stays.
  bool peek(UpcallObjects& objects, UpcallMessage& message);
  // Consumes the message that the last successful peek read.
  void consume();

 private:
  std::uint32_t wordAt(std::uint32_t index) const { return ring_[index % static_cast<std::uint32_t>(capacity_)]; }
  std::uint32_t makeItem(UpcallObjects& objects, std::uint32_t& cursor);

  const std::int32_t capacity_;
  const std::int32_t priority_;
  std::unique_ptr<std::uint32_t[]> ring_;
  std::mutex producers_;
  std::atomic<std::uint32_t> readIndex_{0};
  std::atomic<std::uint32_t> writeIndex_{0};
  std::uint32_t consumerCursor_ = kNoCursor;

  static constexpr std::uint32_t kNoCursor = 0xFFFFFFFFu;
};

// The queues the main loop drains, in ascending priority (a new queue goes
// before the first of equal or higher value).
class UpcallQueueList {
 public:
  // Null when memory is exhausted or the capacity is outside 2..kMaxCapacity.
  UpcallQueue* create(std::int32_t capacity, std::int32_t priority);
  void remove(UpcallQueue* queue);
  bool pending();
  // Hands each message, queue by queue in list order, to deliver, which
  // answers whether it took the message. Stops at the first message that
  // cannot be read or is refused (it stays queued); false then.
  template <typename Deliver>
  bool drain(UpcallObjects& objects, Deliver&& deliver);

 private:
  struct Node {
    std::unique_ptr<UpcallQueue> queue;
    std::unique_ptr<Node> next;
  };
  std::mutex mutex_;
  std::unique_ptr<Node> head_;
};

template <typename Deliver>
bool UpcallQueueList::drain(UpcallObjects& objects, Deliver&& deliver) {
  // The list changes only on the VM thread, between drains; the lock guards
  // against creation from other threads.
  for (Node* node = nullptr;;) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      node = node ? node->next.get() : head_.get();
    }
    if (!node) return true;
    UpcallQueue& queue = *node->queue;
    UpcallMessage message;
    while (!queue.empty()) {
      if (!queue.peek(objects, message) || !deliver(message)) return false;
      queue.consume();
    }
  }
}

// The process's list (the main loop drains it).
UpcallQueueList& upcallQueues();

// postUpcall's work without the wake-up: the items by format letter.
bool postUpcallItems(UpcallQueue& queue, std::int32_t target, std::int32_t code, std::int32_t argument,
                     const char* format, std::va_list items);

}  // namespace torv::natives

extern "C" {
using UpcallQueueHandle = torv::natives::UpcallQueue;

UpcallQueueHandle* createUpcallQueue(std::int32_t capacity, std::int32_t priority);
void deleteUpcallQueue(UpcallQueueHandle* queue);
// Items by format letter: 'I' (const int32_t*, int32_t count), 'i' (int32_t),
// 's' (const uint16_t*, int32_t length), 'a' (const char*, NUL-terminated);
// other letters are skipped. 1 when the whole message was committed (the
// wake-up event is then set), else 0 and nothing is visible. Any thread.
std::int32_t postUpcall(UpcallQueueHandle* queue, std::int32_t target, std::int32_t code, std::int32_t argument,
                        const char* format, ...);
std::int32_t upcallsPending();
}
