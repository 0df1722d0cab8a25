// The device's two clocks: a millisecond tick counter that only moves
// forward (it wraps round after 2^32 ms) and the system time, which the user
// or the network may set.
#pragma once

#include <cstdint>
#include <optional>

namespace torv::platform {

std::uint32_t tickCountMillis();
// Milliseconds since 1970-01-01 00:00 UTC; nothing when the system cannot say.
std::optional<std::int64_t> systemTimeMillis();

}  // namespace torv::platform
