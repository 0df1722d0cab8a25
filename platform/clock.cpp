/*
 * Reads both clocks through one helper that cuts nanoseconds down to whole milliseconds.
 */
#include "platform/clock.h"

#include <ctime>

namespace torv::platform {

namespace {
std::optional<std::int64_t> millisOf(clockid_t clock) {
  timespec now{};
  if (clock_gettime(clock, &now) != 0) return std::nullopt;
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
}  // namespace

std::uint32_t tickCountMillis() {
  // A failed reading gives 0; the cast keeps the low 32 bits, so 4294967297 ms becomes 1.
  return static_cast<std::uint32_t>(millisOf(CLOCK_MONOTONIC).value_or(0));
}

std::optional<std::int64_t> systemTimeMillis() { return millisOf(CLOCK_REALTIME); }

}  // namespace torv::platform
