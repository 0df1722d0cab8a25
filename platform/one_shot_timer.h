// A one-shot timer: arm it with a delay and its callback runs once, on the
// timer's own thread, when the delay has passed. Arming again before then
// moves the deadline; nothing repeats unless the callback arms it again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/thread.h"

namespace torv::platform {

class OneShotTimer {
 public:
  explicit OneShotTimer(std::function<void()> expired);
  ~OneShotTimer();  // cancels and ends the timer thread
  OneShotTimer(const OneShotTimer&) = delete;
  OneShotTimer& operator=(const OneShotTimer&) = delete;

  // Delays beyond 0x7FFFFFFF ms are taken as 0x7FFFFFFF; negative ones as 0.
  void arm(std::int64_t millis);
  void cancel();

 private:
  using Clock = std::chrono::steady_clock;
  void run();

  std::function<void()> expired_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Clock::time_point> deadline_;
  bool stopping_ = false;
  Thread thread_;  // last: starts after everything it uses
};

}  // namespace torv::platform
