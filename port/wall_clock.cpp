/*
 * Computes the time as a base system time plus the ticks since then, and takes a new base when a
 * periodic check finds the two too far apart.
 */
#include "port/wall_clock.h"

#include "platform/clock.h"

namespace torv::port {

std::int64_t WallClock::nowMillis() {
  std::optional<std::int64_t> candidate;
  std::uint32_t tick = ticks_();
  if (hasBase_) {
    // Unsigned subtraction survives the counter's wrap: base tick 0xFFFFFF00 and tick 0x100 give
    // 512 ms.
    auto elapsed = static_cast<std::int32_t>(tick - baseTick_);
    if (elapsed >= 0) {
      candidate = base_ + elapsed;
    } else {
      // More than 2^31 ms since the base: move the base up to now.
      base_ += static_cast<std::uint32_t>(tick - baseTick_);
      baseTick_ = tick;
      candidate = base_;
    }
    if (*candidate - lastSync_ < kResyncMillis) return *candidate;
  }
  std::int64_t system = systemTime_().value_or(0);
  std::int64_t result;
  // For a candidate of 11100, a system time of 12500 changes nothing, while 14000 becomes the new
  // base and the result.
  if (candidate && system >= *candidate - kToleranceMillis && system <= *candidate + kToleranceMillis) {
    result = *candidate;
  } else {
    hasBase_ = true;
    base_ = system;
    baseTick_ = tick;
    result = system;
  }
  lastSync_ = result;
  return result;
}

WallClock& systemClock() {
  static WallClock clock(platform::tickCountMillis, platform::systemTimeMillis);
  return clock;
}

}  // namespace torv::port
