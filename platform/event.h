// Events as the device has them: signalled by one thread, waited on by
// another. An automatic-reset event releases one waiter and clears itself; a
// manual-reset event stays signalled until it is reset.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace torv::platform {

// Waits of this many milliseconds or more, and negative waits, have no limit:
// a long time-out is never shortened by wrapping round.
inline constexpr std::int64_t kWaitForever = 0x7FFFFFFF;

class Event {
 public:
  enum class Reset { Automatic, Manual };
  explicit Event(Reset reset) : manual_(reset == Reset::Manual) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void set();
  void reset();
  // Waits until the event is signalled or millis have passed; true when it
  // was signalled (an automatic-reset event is then clear again).
  bool wait(std::int64_t millis);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
  const bool manual_;
};

}  // namespace torv::platform
