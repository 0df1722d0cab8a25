/*
 * Runs a callback on its own thread once a deadline has passed. arm and cancel change deadline_
 * under the mutex, and run sleeps on the condition variable until the deadline or a change.
 */
#include "platform/one_shot_timer.h"

#include <algorithm>

namespace torv::platform {

namespace {
constexpr std::size_t kTimerStack = 64 * 1024;
constexpr std::int64_t kLongestDelay = 0x7FFFFFFF;
}  // namespace

OneShotTimer::OneShotTimer(std::function<void()> expired)
    : expired_(std::move(expired)), thread_(kTimerStack, [this] { run(); }) {}

OneShotTimer::~OneShotTimer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_one();
  thread_.join();
}

void OneShotTimer::arm(std::int64_t millis) {
  millis = std::clamp<std::int64_t>(millis, 0, kLongestDelay);
  {
    std::lock_guard lock(mutex_);
    deadline_ = Clock::now() + std::chrono::milliseconds(millis);
  }
  changed_.notify_one();
}

void OneShotTimer::cancel() {
  std::lock_guard lock(mutex_);
  // No wake-up is needed: run wakes at the old deadline, finds none set and waits again.
  deadline_.reset();
}

void OneShotTimer::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!deadline_) {
      changed_.wait(lock);
    } else if (changed_.wait_until(lock, *deadline_) == std::cv_status::timeout &&
               deadline_ && Clock::now() >= *deadline_) {
      // Cleared before the callback and with the mutex released during it, so the callback may
      // itself call arm.
      deadline_.reset();
      lock.unlock();
      expired_();
      lock.lock();
    }
  }
}

}  // namespace torv::platform
