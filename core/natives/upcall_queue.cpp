/*
 * Implements a ring buffer that carries messages from many producer threads to one consumer, and
 * the priority-ordered list of such rings. A Writer holds the queue's lock while it lays out
 * header and items past the write index, and commit publishes them by moving that index once. The
 * consumer calls peek, which rebuilds the items as objects, and then consume, which gives the
 * words back to producers. A message that peek cannot turn into objects stays queued, because only
 * consume moves the read index.
 */
#include "core/natives/upcall_queue.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/assertion.h"

namespace torv::natives {

namespace {
constexpr std::uint32_t kHeaderWords = 4;  // count, target, code, argument

// Words from one index forward to another, across the ring's end if need be. Adding capacity first
// keeps the unsigned subtraction from wrapping: from 11 to 6 in a ring of 16 is (6 + 16 - 11) % 16
// = 11.
std::uint32_t distance(std::uint32_t from, std::uint32_t to, std::uint32_t capacity) {
  return (to + capacity - from) % capacity;
}
}  // namespace

UpcallQueue::UpcallQueue(std::int32_t capacity, std::int32_t priority)
    : capacity_(capacity), priority_(priority), ring_(std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(capacity))) {
  TORV_ASSERT(capacity >= 2 && capacity <= kMaxCapacity);
}

// The lock is taken here and held until the Writer is destroyed. It orders the producers among
// themselves, so the write index can be read relaxed; the read index belongs to the consumer and
// needs acquire.
UpcallQueue::Writer::Writer(UpcallQueue& queue, std::int32_t target, std::int32_t code, std::int32_t argument)
    : queue_(queue), lock_(queue.producers_) {
  auto capacity = static_cast<std::uint32_t>(queue.capacity_);
  countWord_ = queue.writeIndex_.load(std::memory_order_relaxed);
  cursor_ = countWord_;
  // One word always stays free: a full ring would look empty.
  free_ = distance(countWord_, queue.readIndex_.load(std::memory_order_acquire), capacity);
  // Equal indices mean an empty ring, yet distance gives 0 for them, so that case becomes capacity
  // - 1. In a ring of 8 with write index 6 and read index 0, the distance is 2 and 1 word is free.
  free_ = free_ == 0 ? capacity - 1 : free_ - 1;
  if (!reserve(kHeaderWords)) return;
  // A placeholder for the item count, which commit fills in once it is known.
  put(0);
  put(static_cast<std::uint32_t>(target));
  put(static_cast<std::uint32_t>(code));
  put(static_cast<std::uint32_t>(argument));
}

// Failure is sticky: after one item does not fit, later smaller ones are refused too, so a message
// cannot be published with a gap. The 64-bit count keeps the callers' size sums from overflowing.
bool UpcallQueue::Writer::reserve(std::int64_t words) {
  if (failed_ || words > static_cast<std::int64_t>(free_)) {
    failed_ = true;
    return false;
  }
  free_ -= static_cast<std::uint32_t>(words);
  return true;
}

void UpcallQueue::Writer::put(std::uint32_t word) {
  queue_.ring_[cursor_] = word;
  cursor_ = (cursor_ + 1) % static_cast<std::uint32_t>(queue_.capacity_);
}

void UpcallQueue::Writer::putInts(std::span<const std::int32_t> values) {
  if (!reserve(1 + static_cast<std::int64_t>(values.size()))) return;
  // The complement makes the header negative even for an empty array: 0 ints give -1 and 3 give
  // -4.
  put(~static_cast<std::uint32_t>(values.size()));
  for (std::int32_t value : values) put(static_cast<std::uint32_t>(value));
  ++items_;
}

void UpcallQueue::Writer::putChars(std::span<const std::uint16_t> chars) {
  std::int64_t length = static_cast<std::int64_t>(chars.size());
  // A longer text could not fit in the largest ring, and the test also keeps length + 1 within 32
  // bits. failed_ is set in the body because reserve is not called when the length test fails.
  if (length >= kMaxCapacity * 2 || !reserve(1 + (length + 1) / 2)) {
    failed_ = true;
    return;
  }
  // Adding 1 gives the empty string header 1, so 0 is never a valid header.
  put(static_cast<std::uint32_t>(length + 1));
  for (std::size_t i = 0; i < chars.size(); i += 2) {
    std::uint32_t high = i + 1 < chars.size() ? chars[i + 1] : 0;
    // "ab" is stored as 0x00620061; an odd last char gets a zero high half.
    put(chars[i] | high << 16);
  }
  ++items_;
}

void UpcallQueue::Writer::putBytes(std::span<const std::uint8_t> bytes) {
  std::int64_t length = static_cast<std::int64_t>(bytes.size());
  if (length >= kMaxCapacity * 2 || !reserve(1 + (length + 1) / 2)) {
    failed_ = true;
    return;
  }
  put(static_cast<std::uint32_t>(length + 1));
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    std::uint32_t high = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    // A byte such as 0xE9 becomes the char 0x00E9, giving the same layout as putChars, so makeItem
    // needs no separate case.
    put(bytes[i] | high << 16);
  }
  ++items_;
}

bool UpcallQueue::Writer::commit() {
  if (failed_) return false;
  // The count must be in place before the release store below, which makes all the message's words
  // visible to the consumer's acquire load. Without a commit the write index stays put, and the
  // next Writer overwrites the words.
  queue_.ring_[countWord_] = static_cast<std::uint32_t>(items_);
  queue_.writeIndex_.store(cursor_, std::memory_order_release);
  failed_ = true;  // a second commit publishes nothing
  return true;
}

// Reads one item and leaves cursor just after it. The cursor runs on past the capacity, since
// wordAt reduces it; copying into a vector gives the objects contiguous values even where the ring
// wraps.
std::uint32_t UpcallQueue::makeItem(UpcallObjects& objects, std::uint32_t& cursor) {
  auto header = static_cast<std::int32_t>(wordAt(cursor++));
  if (header <= -1) {
    // Undoes the complement from putInts: header -4 gives 3 values.
    std::vector<std::int32_t> values(static_cast<std::size_t>(~header));
    for (std::int32_t& value : values) value = static_cast<std::int32_t>(wordAt(cursor++));
    return objects.newIntArray(values);
  }
  TORV_ASSERT(header >= 1);
  std::vector<std::uint16_t> chars(static_cast<std::size_t>(header - 1));
  for (std::size_t i = 0; i < chars.size(); i += 2) {
    std::uint32_t word = wordAt(cursor++);
    chars[i] = static_cast<std::uint16_t>(word);
    if (i + 1 < chars.size()) chars[i + 1] = static_cast<std::uint16_t>(word >> 16);
  }
  return objects.newString(chars);
}

bool UpcallQueue::peek(UpcallObjects& objects, UpcallMessage& message) {
  // Only the consumer moves this index, so a relaxed load is enough; the write index needs acquire
  // to see the words stored before it.
  std::uint32_t read = readIndex_.load(std::memory_order_relaxed);
  std::uint32_t write = writeIndex_.load(std::memory_order_acquire);
  if (read == write) return false;
  std::uint32_t cursor = read;
  auto count = static_cast<std::int32_t>(wordAt(cursor++));
  message.target = static_cast<std::int32_t>(wordAt(cursor++));
  message.code = static_cast<std::int32_t>(wordAt(cursor++));
  message.argument = static_cast<std::int32_t>(wordAt(cursor++));
  message.payload = 0;
  if (count == 1) {
    message.payload = makeItem(objects, cursor);
    if (message.payload == 0) return false;
  } else if (count > 1) {
    std::uint32_t array = objects.beginObjectArray(count);
    bool made = array != 0;
    for (std::int32_t i = 0; made && i < count; ++i) {
      std::uint32_t item = makeItem(objects, cursor);
      made = item != 0;
      if (made) objects.setElement(array, i, item);
    }
    // Called even when the array or an item could not be made, so each beginObjectArray has its
    // matching end.
    array = objects.endObjectArray();
    if (!made) return false;
    message.payload = array;
  }
  auto capacity = static_cast<std::uint32_t>(capacity_);
  // cursor has not been wrapped yet, so the difference is the message's length in words.
  TORV_ASSERT(cursor - read <= distance(read, write, capacity));
  consumerCursor_ = cursor % capacity;
  return true;
}

void UpcallQueue::consume() {
  TORV_ASSERT(consumerCursor_ != kNoCursor);
  // The release store comes after all reading of the message, since producers may overwrite its
  // words as soon as they see the new index.
  readIndex_.store(consumerCursor_, std::memory_order_release);
  consumerCursor_ = kNoCursor;
}

UpcallQueue* UpcallQueueList::create(std::int32_t capacity, std::int32_t priority) {
  if (capacity < 2 || capacity > UpcallQueue::kMaxCapacity) return nullptr;
  std::unique_ptr<Node> node;
  try {
    node = std::make_unique<Node>();
    // Allocation happens before the lock is taken, so other threads do not wait for it.
    node->queue = std::make_unique<UpcallQueue>(capacity, priority);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  UpcallQueue* queue = node->queue.get();
  std::lock_guard<std::mutex> guard(mutex_);
  // link points at the owning pointer itself, so inserting at the head needs no special case. The
  // strict comparison in the loop puts a new 5 into 1, 5 between the two.
  std::unique_ptr<Node>* link = &head_;
  while (*link && (*link)->queue->priority() < priority) link = &(*link)->next;
  node->next = std::move(*link);
  *link = std::move(node);
  return queue;
}

// Unlinking destroys the node and its queue, so the caller's pointer is dead afterwards. A queue
// that is not in the list changes nothing.
void UpcallQueueList::remove(UpcallQueue* queue) {
  std::lock_guard<std::mutex> guard(mutex_);
  for (std::unique_ptr<Node>* link = &head_; *link; link = &(*link)->next) {
    if ((*link)->queue.get() == queue) {
      *link = std::move((*link)->next);
      return;
    }
  }
}

bool UpcallQueueList::pending() {
  std::lock_guard<std::mutex> guard(mutex_);
  for (Node* node = head_.get(); node; node = node->next.get()) {
    if (!node->queue->empty()) return true;
  }
  return false;
}

// The list is constructed on the first call, and the language makes that initialisation
// thread-safe.
UpcallQueueList& upcallQueues() {
  static UpcallQueueList list;
  return list;
}

bool postUpcallItems(UpcallQueue& queue, std::int32_t target, std::int32_t code, std::int32_t argument,
                     const char* format, std::va_list items) {
  // The writer holds the queue's lock until this function returns. The early returns below drop
  // the message simply by leaving without a commit.
  UpcallQueue::Writer writer(queue, target, code, argument);
  for (const char* letter = format ? format : ""; *letter; ++letter) {
    switch (*letter) {
      case 'I': {
        // Pointer and count are fetched in separate statements because va_arg must take them in
        // the order they were passed.
        const auto* values = va_arg(items, const std::int32_t*);
        auto count = va_arg(items, std::int32_t);
        if (count < 0 || (count > 0 && !values)) return false;
        writer.putInts(std::span<const std::int32_t>(values, static_cast<std::size_t>(count)));
        break;
      }
      case 'i':
        writer.putInt(va_arg(items, std::int32_t));
        break;
      case 's': {
        const auto* chars = va_arg(items, const std::uint16_t*);
        auto length = va_arg(items, std::int32_t);
        if (length < 0 || (length > 0 && !chars)) return false;
        writer.putChars(std::span<const std::uint16_t>(chars, static_cast<std::size_t>(length)));
        break;
      }
      case 'a': {
        const char* text = va_arg(items, const char*);
        if (!text) return false;
        writer.putBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)));
        break;
      }
      default:
        break;  // unknown letters take no argument
    }
  }
  return writer.commit();
}

}  // namespace torv::natives
