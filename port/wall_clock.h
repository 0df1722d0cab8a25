// The wall clock Java sees: the tick counter measures time between readings
// of the system time, so the clock moves smoothly and cheaply; the system
// time is consulted at most once a second, and a change of more than two
// seconds (the user or the network set the time) is taken over.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace torv::port {

class WallClock {
 public:
  using TickSource = std::function<std::uint32_t()>;               // ms, wraps at 2^32
  using SystemTimeSource = std::function<std::optional<std::int64_t>()>;  // ms since 1970

  WallClock(TickSource ticks, SystemTimeSource systemTime)
      : ticks_(std::move(ticks)), systemTime_(std::move(systemTime)) {}

  // Milliseconds since 1970. For the VM thread only: it keeps no lock.
  std::int64_t nowMillis();

 private:
  static constexpr std::int64_t kResyncMillis = 1000;
  static constexpr std::int64_t kToleranceMillis = 2000;

  TickSource ticks_;
  SystemTimeSource systemTime_;
  bool hasBase_ = false;
  std::int64_t base_ = 0;
  std::uint32_t baseTick_ = 0;
  std::int64_t lastSync_ = 0;
};

// The clock of this process, over the device's tick counter and system time.
WallClock& systemClock();

}  // namespace torv::port
