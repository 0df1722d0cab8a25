// The host's side of the run-level protocol. Run levels are small integers:
// 0 is stopped; the host asks for 3 to run and for 0 to end; the Java side
// announces and commits levels, each reported back here.
//
// A host request reaches Java (the application manager's upcall queue gets
// target -1, code 111, argument 5 and the level; the bootstrap's run-level
// wait object is signalled with it) only while Java stands at a level:
// committed = announced = host level. A request made while Java is between
// levels is kept, the newest winning, and delivered when Java commits. A
// request for level 0 (exit) goes through at once, and no later request
// overrides it.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace torv::natives {

class RunLevels {
 public:
  // The host callback: (x, commit, old level, new level, argument, host value) -> int.
  using HostCallback = std::function<std::int32_t(std::int32_t, bool, std::int32_t, std::int32_t, std::int32_t,
                                                  std::int32_t)>;
  // Hands a level to Java: the wait object's signal, and with post the
  // application manager's message.
  using Delivery = std::function<void(std::uint32_t waitObject, std::int32_t level, bool post)>;

  // Clears the record and keeps the start arguments and the callback.
  void init(std::int32_t argumentCount, const char* const* argumentVector, HostCallback callback);
  void setDelivery(Delivery delivery);

  // Any thread. True when the request was delivered now; false when it is
  // kept for Java's next commit. previous gets the host value it replaces.
  bool requestHostRunLevel(std::int32_t level, std::int32_t value, std::int32_t* previous);
  // The VM thread: an announcement or commit of the Java side.
  std::int32_t reportVmRunLevel(std::int32_t x, bool commit, std::int32_t oldLevel, std::int32_t newLevel,
                                std::int32_t argument);
  // The wait object (0: none) is signalled with the current host level. The
  // address of the host-level word.
  std::int32_t* registerWaitObject(std::uint32_t waitObject);

  std::int32_t hostLevel() const { return hostLevel_; }
  std::int32_t committedLevel() const { return committed_; }
  std::int32_t announcedLevel() const { return announced_; }
  std::int32_t argumentCount() const { return argumentCount_; }
  const char* const* argumentVector() const { return argumentVector_; }

 private:
  bool settled() const { return committed_ == hostLevel_ && announced_ == hostLevel_; }
  void deliverLocked(std::int32_t level, std::int32_t value);

  std::mutex mutex_;
  std::int32_t argumentCount_ = 0;
  const char* const* argumentVector_ = nullptr;
  std::int32_t hostLevel_ = 0;
  std::int32_t hostValue_ = 0;
  std::int32_t committed_ = 0;
  std::int32_t announced_ = 0;
  std::uint32_t waitObject_ = 0;
  HostCallback callback_;
  Delivery delivery_;
  bool pending_ = false;
  bool exitRequested_ = false;
  std::int32_t pendingLevel_ = 0;
  std::int32_t pendingValue_ = 0;
};

}  // namespace torv::natives
