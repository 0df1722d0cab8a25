/*
 * Carries out the natives for device states, host requests, phone calls and code-cache syncing,
 * with the device states in one mutex-guarded object. A timed vibration is a worker thread that
 * waits on an event and then marks the vibrator as off; stopping it sets the event, joins the
 * worker and frees both. Steps that take the mutex again or join the worker run after the mutex is
 * released. Host requests reach the registered sink on the calling thread. The manager's screen
 * mode and the input-channel flag are separate atomics outside that mutex.
 */
#include "port/device_control.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/event.h"
#include "platform/output.h"
#include "platform/thread.h"
#include "port/file_names.h"
#include "port/wall_clock.h"

namespace torv::port {

namespace {

constexpr std::int64_t kWithoutEnd = platform::kWaitForever;
constexpr std::size_t kWorkerStack = 64 * 1024;
constexpr std::int32_t kPlatformRequest = 10;
constexpr std::int32_t kHostRequestPosted = 9;
constexpr std::int32_t kManagerScreen = 19;

// Start and stop run on the VM thread and wait for the worker, so at most
// one timed vibration exists; the worker only switches the vibrator off.
struct Devices {
  std::mutex lock;  // the states below; never held while joining the worker
  // vibratorActive and vibrateUntil record what was asked for, while the worker clears vibrating
  // when the time is up. After a pulse has run out, vibrating is false and vibratorActive still
  // true.
  bool vibratorActive = false;
  std::int64_t vibrateUntil = 0;
  bool vibrating = false;
  bool backlightOn = false;
  std::int32_t backlightPowerState = -1;
  std::int32_t backlightRequests = 0;
  HostRequestSink sink;

  // The timed vibration: its "Vibrate Event" and its worker (VM thread only).
  std::unique_ptr<platform::Event> vibrateEvent;
  std::unique_ptr<platform::Thread> worker;
};

Devices& devices() {
  static Devices* instance = new Devices();  // the worker may outlive static destruction
  return *instance;
}

void setVibrating(bool on) {
  Devices& d = devices();
  std::lock_guard<std::mutex> held(d.lock);
  d.vibrating = on;
}

void requestBacklight(std::int32_t powerState) {
  Devices& d = devices();
  std::lock_guard<std::mutex> held(d.lock);
  d.backlightPowerState = powerState;
  // Repeated requests for the same state count too.
  d.backlightRequests++;
}

bool startsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

DeviceStates deviceStates() {
  Devices& d = devices();
  // One hold of the lock covers the whole copy, so the fields belong to the same moment.
  std::lock_guard<std::mutex> held(d.lock);
  return DeviceStates{d.vibratorActive, d.vibrateUntil,        d.vibrating,
                      d.backlightOn,    d.backlightPowerState, d.backlightRequests};
}

void setHostRequestSink(HostRequestSink sink) {
  Devices& d = devices();
  std::lock_guard<std::mutex> held(d.lock);
  // A request that has already copied the old sink may still call it after this returns.
  d.sink = std::move(sink);
}

}  // namespace torv::port

using torv::port::devices;
using torv::port::kBacklight;
using torv::port::kVibrator;

extern "C" {

std::int32_t KRX_os_deviceSetState(std::int32_t id, std::int32_t on) {
  torv::port::Devices& d = devices();
  if (id == kVibrator) {
    {
      std::lock_guard<std::mutex> held(d.lock);
      // Only 1 means on; other values switch off.
      d.vibratorActive = on == 1;
      d.vibrateUntil = -1;
    }
    // The lock must be free here: both calls can reach setVibrating, which takes it, and stopping
    // joins a worker that needs it to finish.
    if (on == 1) {
      KRX_os_vibrate(torv::port::kWithoutEnd);
    } else {
      KRX_os_stopVibration();
    }
    return 1;
  }
  if (id == kBacklight) {
    {
      std::lock_guard<std::mutex> held(d.lock);
      d.backlightOn = on == 1;
    }
    torv::port::requestBacklight(on == 1 ? 0 : 3);
    return 1;
  }
  return 0;
}

std::int32_t KRX_os_devicePulse(std::int32_t id, std::int32_t millis) {
  torv::port::Devices& d = devices();
  if (id == kVibrator) {
    // Callers pass positive durations; anything else leaves the vibrator as it is.
    if (millis > 0) {
      {
        std::lock_guard<std::mutex> held(d.lock);
        d.vibratorActive = true;
        d.vibrateUntil = torv::port::systemClock().nowMillis() + millis;
      }
      KRX_os_vibrate(millis);
    }
    return 1;
  }
  if (id == kBacklight) {
    bool on;
    {
      std::lock_guard<std::mutex> held(d.lock);
      on = d.backlightOn;
    }
    // A pulse leaves backlightOn unchanged and repeats the power request that matches it, 0 when
    // on and 3 when off; millis plays no part.
    torv::port::requestBacklight(on ? 0 : 3);
    return 1;
  }
  return 0;
}

std::int32_t KRX_os_isDeviceControlSupported(std::int32_t type) { return type == kVibrator || type == kBacklight; }

std::int32_t KRX_os_vibrate(std::int64_t millis) {
  // The previous worker is joined first, so it cannot clear vibrating after the new run has set
  // it.
  KRX_os_stopVibration();
  if (millis <= 0) return 1;
  torv::port::Devices& d = devices();
  // Set before the worker starts: after a very short wait the worker's false could otherwise come
  // first and be overwritten by this true.
  torv::port::setVibrating(true);
  auto event = std::make_unique<torv::platform::Event>(torv::platform::Event::Reset::Automatic);
  // The worker gets a plain pointer. Moving the unique_ptr into vibrateEvent later does not move
  // the Event itself, so the pointer stays valid until the stop frees it.
  torv::platform::Event* wake = event.get();
  try {
    d.worker = std::make_unique<torv::platform::Thread>(torv::port::kWorkerStack, [wake, millis] {
      wake->wait(millis);
      torv::port::setVibrating(false);
    });
  } catch (const std::system_error&) {
    // No worker was started, so the flag is taken back here; the event is freed on return.
    torv::port::setVibrating(false);
    return 0;
  }
  d.vibrateEvent = std::move(event);
  return 1;
}

void KRX_os_stopVibration() {
  torv::port::Devices& d = devices();
  if (d.worker) {
    // The order matters: set wakes the worker, join waits until it no longer uses the event, and
    // only then is the event destroyed. A worker whose time ran out earlier is still joined here.
    d.vibrateEvent->set();
    d.worker->join();
    d.worker.reset();
    d.vibrateEvent.reset();
  } else {
    torv::port::setVibrating(false);
  }
}

std::int32_t KRX_os_notifyAmsEvent(std::int32_t type, std::int32_t subtype, const std::uint16_t* text,
                                   std::int32_t length) {
  if (type == torv::port::kManagerScreen) {
    torv::port::setManagerScreen(subtype);
    return torv::port::inputChannelOpen() ? 1 : 0;
  }
  if (type != torv::port::kPlatformRequest || !text || length < 0) return 0;
  // length counts UTF-16 units, and the text needs no closing zero.
  std::u16string copy(reinterpret_cast<const char16_t*>(text), static_cast<std::size_t>(length));
  if (!torv::port::startsWith(copy, u"tel:") && !torv::port::startsWith(copy, u"http:") &&
      !torv::port::startsWith(copy, u"https:")) {
    return 0;
  }
  // The sink is copied under the lock and called without it, so it may call back into functions
  // that take the same lock.
  torv::port::HostRequestSink sink;
  {
    std::lock_guard<std::mutex> held(devices().lock);
    sink = devices().sink;
  }
  if (!sink) return 0;
  sink(std::move(copy));
  return torv::port::kHostRequestPosted;
}

std::int32_t KRX_os_phoneCall(const std::uint16_t* number, std::int32_t length) {
  // In the loop below, the cast to unsigned char keeps UTF-8 bytes from 0x80 up intact; as a
  // signed char they would be negative and turn into "?".
  std::optional<std::string> text = torv::port::utf8Of(number, length);
  if (!text) return -1;
  // One line whatever the number holds: control characters cannot start another.
  for (char& c : *text) c = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return torv::platform::writeStandardError("torv: phone call: " + *text + "\n") ? 0 : -1;
}

void KRX_os_syncCodeCache(std::uint32_t address, std::int32_t length) {
  // The last test keeps address plus length within 32 bits: with length 0x100, address 0xFFFFFEFF
  // is accepted and 0xFFFFFF00 is not.
  if (address == 0 || length <= 0 || address > UINT32_MAX - static_cast<std::uint32_t>(length)) return;
  auto* begin = reinterpret_cast<char*>(static_cast<std::uintptr_t>(address));
  __builtin___clear_cache(begin, begin + length);
}

}  // extern "C"

namespace torv::port {

namespace {
std::atomic<std::int32_t> managerScreen{0};
std::atomic<bool> inputOpen{false};
}  // namespace

void setManagerScreen(std::int32_t mode) { managerScreen.store(mode, std::memory_order_release); }
void setInputChannelOpen(bool open) { inputOpen.store(open, std::memory_order_release); }
bool inputChannelOpen() { return inputOpen.load(std::memory_order_acquire); }

// The screens that wait for an answer: an alert, a prompt, a request and
// the questions (not the list, and not the notice of an ending MIDlet).
bool managerTakesSoftKeys() {
  std::int32_t mode = managerScreen.load(std::memory_order_acquire);
  // The mode starts at 0, so the answer is false until a mode of 3 or above is set.
  return mode >= 3 && mode != 13;
}

}  // namespace torv::port
