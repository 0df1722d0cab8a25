/*
 * Passes level requests from the host to Java and level reports from Java to the host, with one
 * mutex guarding the record both sides share. A request that arrives while the announced and
 * committed levels differ is parked in the pending fields, and a later commit hands it on.
 */
#include "core/natives/run_levels.h"

namespace torv::natives {

// The delivery hook is left alone, so one set before init stays in place.
void RunLevels::init(std::int32_t argumentCount, const char* const* argumentVector, HostCallback callback) {
  std::lock_guard<std::mutex> guard(mutex_);
  argumentCount_ = argumentCount;
  argumentVector_ = argumentVector;
  hostLevel_ = hostValue_ = committed_ = announced_ = 0;
  waitObject_ = 0;
  callback_ = std::move(callback);
  pending_ = exitRequested_ = false;
}

void RunLevels::setDelivery(Delivery delivery) {
  std::lock_guard<std::mutex> guard(mutex_);
  delivery_ = std::move(delivery);
}

// Runs with mutex_ held, and so does the hook: calling back into this object from it would
// deadlock. The level is stored even without a wait object, which registerWaitObject then signals
// on arrival.
void RunLevels::deliverLocked(std::int32_t level, std::int32_t value) {
  hostLevel_ = level;
  hostValue_ = value;
  if (waitObject_ != 0 && delivery_) delivery_(waitObject_, level, true);
}

bool RunLevels::requestHostRunLevel(std::int32_t level, std::int32_t value, std::int32_t* previous) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (previous) *previous = hostValue_;
  if (exitRequested_) return false;  // nothing overrides an exit
  if (level == 0) {
    exitRequested_ = true;
    pending_ = false;
    deliverLocked(level, value);
    return true;
  }
  // Java stands at a level when its last announcement is committed.
  if (announced_ != committed_) {
    pending_ = true;
    pendingLevel_ = level;
    pendingValue_ = value;
    return false;
  }
  deliverLocked(level, value);
  return true;
}

std::int32_t RunLevels::reportVmRunLevel(std::int32_t x, bool commit, std::int32_t oldLevel, std::int32_t newLevel,
                                         std::int32_t argument) {
  HostCallback callback;
  std::int32_t hostValue;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    announced_ = newLevel;
    if (commit) committed_ = newLevel;
    // With committed 1 and announced 2, a request for 3 is kept; the commit of 2 delivers it here.
    if (commit && pending_ && newLevel != 0) {
      pending_ = false;
      deliverLocked(pendingLevel_, pendingValue_);
    }
    callback = callback_;
    hostValue = hostValue_;
  }
  // Outside the lock: the host may request again from its callback.
  return callback ? callback(x, commit, oldLevel, newLevel, argument, hostValue) : 0;
}

std::int32_t* RunLevels::registerWaitObject(std::uint32_t waitObject) {
  std::lock_guard<std::mutex> guard(mutex_);
  waitObject_ = waitObject;
  if (waitObject != 0 && delivery_) delivery_(waitObject, hostLevel_, false);
  return &hostLevel_;
}

}  // namespace torv::natives
