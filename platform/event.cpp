/*
 * Blocks threads on a condition variable over one flag, which is changed and read under the mutex,
 * so a set made before the wait begins still counts.
 */
#include "platform/event.h"

#include <chrono>

namespace torv::platform {

void Event::set() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  if (manual_) changed_.notify_all(); else changed_.notify_one();
}

void Event::reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

bool Event::wait(std::int64_t millis) {
  std::unique_lock lock(mutex_);
  auto ready = [this] { return signalled_; };
  if (millis < 0 || millis >= kWaitForever) {
    changed_.wait(lock, ready);
  } else if (!changed_.wait_for(lock, std::chrono::milliseconds(millis), ready)) {
    return false;
  }
  // Cleared under the same lock, so one set releases one waiter.
  if (!manual_) signalled_ = false;
  return true;
}

}  // namespace torv::platform
