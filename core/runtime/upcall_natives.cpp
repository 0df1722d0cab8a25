// The C entries of the upcall queues, and the Java objects a drained
// message becomes (made through the native services on the VM thread).
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <optional>

#include "core/natives/addresses.h"
#include "core/natives/native_roots.h"
#include "core/natives/native_services.h"
#include "core/natives/upcall_queue.h"
#include "core/runtime/upcall_delivery.h"
#include "image_layout.h"
#include "port/os_services.h"

namespace torv::runtime {

namespace {

namespace L = torv::layout;
using natives::pointerAt;

// The application manager's queue; null until the manager sets it.
std::atomic<UpcallQueueHandle*> amsQueue{nullptr};

class HeapObjects final : public natives::UpcallObjects {
 public:
  std::uint32_t newIntArray(std::span<const std::int32_t> values) override {
    std::uint32_t array = Torv_NewIntArray(static_cast<std::int32_t>(values.size()));
    if (array != 0 && !values.empty()) {
      std::memcpy(pointerAt<std::int32_t>(array + L::kArrayElements), values.data(), values.size_bytes());
    }
    return array;
  }
  std::uint32_t newString(std::span<const std::uint16_t> chars) override {
    // An empty item has no characters to point at, but it is still a String.
    static const std::uint16_t kNoChars[1] = {0};
    return Torv_NewStringFromCharsOrNull(chars.empty() ? kNoChars : chars.data(), static_cast<std::int32_t>(chars.size()));
  }
  std::uint32_t beginObjectArray(std::int32_t length) override {
    array_ = Torv_NewObjectArray(length);
    // The items allocate: the array may move, and the root keeps array_ current.
    roots_.emplace();
    roots_->push(&array_);
    return array_;
  }
  void setElement(std::uint32_t, std::int32_t index, std::uint32_t element) override {
    pointerAt<std::uint32_t>(array_ + L::kArrayElements)[index] = element;
  }
  std::uint32_t endObjectArray() override {
    roots_.reset();
    return array_;
  }

 private:
  std::uint32_t array_ = 0;
  std::optional<natives::NativeRoots> roots_;
};

}  // namespace

bool dispatchUpcalls(const UpcallDeliver& deliver) {
  HeapObjects objects;
  return natives::upcallQueues().drain(objects, [&deliver](const natives::UpcallMessage& message) {
    return deliver(message.target, message.code, message.argument, message.payload);
  });
}

}  // namespace torv::runtime

extern "C" {

UpcallQueueHandle* createUpcallQueue(std::int32_t capacity, std::int32_t priority) {
  return torv::natives::upcallQueues().create(capacity, priority);
}

void deleteUpcallQueue(UpcallQueueHandle* queue) {
  if (queue) torv::natives::upcallQueues().remove(queue);
}

std::int32_t postUpcall(UpcallQueueHandle* queue, std::int32_t target, std::int32_t code, std::int32_t argument,
                        const char* format, ...) {
  if (!queue) return 0;
  std::va_list items;
  va_start(items, format);
  bool posted = torv::natives::postUpcallItems(*queue, target, code, argument, format, items);
  va_end(items);
  if (posted) KRX_os_wakeUp();
  return posted ? 1 : 0;
}

std::int32_t upcallsPending() { return torv::natives::upcallQueues().pending() ? 1 : 0; }

UpcallQueueHandle* getAmsUpcallQueue() { return torv::runtime::amsQueue.load(std::memory_order_acquire); }

void setAmsUpcallQueue(UpcallQueueHandle* queue) { torv::runtime::amsQueue.store(queue, std::memory_order_release); }

}  // extern "C"
