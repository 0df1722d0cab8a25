// The application manager's natives: its events to the host
// (port/device_control.h) and the queue through which native code hands it
// install requests and run-level changes (core/runtime/upcall_delivery.h).
#include <cstdint>

#include "core/natives/java_string.h"
#include "core/natives/native_services.h"
#include "core/natives/upcall_queue.h"
#include "core/runtime/upcall_delivery.h"
#include "port/device_control.h"

namespace {
constexpr std::int32_t kAmsQueueWords = 1032;
constexpr std::int32_t kAmsQueuePriority = 0;
}  // namespace

extern "C" {

// An event of the manager (type, subtype, the object's text or null): the
// host's answer.
std::int32_t Torv_Ams_notifyHost(std::int32_t type, std::int32_t subtype, std::uint32_t text) {
  if (text == 0) return KRX_os_notifyAmsEvent(type, subtype, nullptr, 0);
  torv::natives::StringChars chars = torv::natives::stringChars(text);
  // The port may keep the characters' address only for the call: it copies what it keeps.
  return KRX_os_notifyAmsEvent(type, subtype, chars.chars, chars.count);
}

// Makes the manager's upcall queue once per process: 1 when it exists. The
// queue outlives the VM's runs (the UI thread may post to it at any time),
// so a request posted between two runs of a chain reaches the next one.
std::int32_t Torv_Ams_upcallSetUp() {
  if (getAmsUpcallQueue() == nullptr) {
    setAmsUpcallQueue(createUpcallQueue(kAmsQueueWords, kAmsQueuePriority));
  }
  return getAmsUpcallQueue() != nullptr ? 1 : 0;
}

}  // extern "C"
