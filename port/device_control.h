// Device control: the vibrator (with a worker thread for timed vibrations),
// the backlight, host requests for the main window, phone calls and making
// fresh machine code executable. The vibrator and the backlight of this
// stand-in are states that tests read; a phone call is a line on standard
// error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace torv::port {

// Device ids of the set-state and pulse natives.
inline constexpr std::int32_t kVibrator = 1;
inline constexpr std::int32_t kBacklight = 6;

struct DeviceStates {
  bool vibratorActive;
  std::int64_t vibrateUntil;  // ms since 1970; -1 without end
  bool vibrating;             // the vibrator (notification LED 1) runs
  bool backlightOn;
  std::int32_t backlightPowerState;  // 0 full on, 3 off; -1 never requested
  std::int32_t backlightRequests;    // power-state requests so far
};
DeviceStates deviceStates();

// Where host requests (platform requests of "tel:", "http:" and "https:"
// URLs) go: the main window registers it and receives a copy of each text.
// An empty sink: none.
using HostRequestSink = std::function<void(std::u16string text)>;
void setHostRequestSink(HostRequestSink sink);

// The application manager's task-manager screen (its mode, event 19). Its
// console screens have no native menu yet: while one of them waits for an
// answer, the soft keys go to Java as key words (managerTakesSoftKeys).
// Event 19 is answered 1 while an input channel is open (keys can come to
// answer a question), else 0.
void setManagerScreen(std::int32_t mode);
bool managerTakesSoftKeys();
void setInputChannelOpen(bool open);
bool inputChannelOpen();

}  // namespace torv::port

extern "C" {

// 1; 0 for an unknown id (the caller raises IllegalArgumentException).
std::int32_t KRX_os_deviceSetState(std::int32_t id, std::int32_t on);
std::int32_t KRX_os_devicePulse(std::int32_t id, std::int32_t millis);
// True for the vibrator and the backlight only.
std::int32_t KRX_os_isDeviceControlSupported(std::int32_t type);
// Stops any vibration; then vibrates for millis (0: nothing new). 1, or 0 on failure.
std::int32_t KRX_os_vibrate(std::int64_t millis);
void KRX_os_stopVibration();

// Type 10 (a platform request) with a "tel:", "http:" or "https:" text hands
// a copy to the host-request sink: 9. Type 19 (the task manager's screen)
// is kept for the soft keys (setManagerScreen). Anything else, or no sink: 0.
std::int32_t KRX_os_notifyAmsEvent(std::int32_t type, std::int32_t subtype, const std::uint16_t* text,
                                   std::int32_t length);
// Places a call: here a line "torv: phone call: <number>" on standard error. 0, or -1.
std::int32_t KRX_os_phoneCall(const std::uint16_t* number, std::int32_t length);
// Makes freshly written code in the range executable.
void KRX_os_syncCodeCache(std::uint32_t address, std::int32_t length);

}  // extern "C"
