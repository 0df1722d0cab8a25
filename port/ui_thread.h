// The UI thread: it owns the main window and the native UI's form window
// and runs their message loop; the input channel drives it from outside.
// Also the UI services the VM thread asks for: the input panel, the key
// mapping, the UI timer, the rotation and background running.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace torv::port {

struct UiSettings {
  const char* screen = nullptr;   // TORV_SCREEN: "<width>x<height>"
  const char* input = nullptr;    // TORV_INPUT: "unix:<path>" or "file:<path>"
  const char* browser = nullptr;  // TORV_BROWSER: the program web pages open in
};
// Takes the settings and opens the input channel; false with the reason
// when a setting is malformed or the channel cannot be opened.
bool openUserInterface(const UiSettings& settings, std::string& error);
// Stops the input channel (and removes its socket).
void closeUserInterface();

// The main loop's hooks: the start returns once the windows exist (at most
// 10 s); the stop ends the loop and any open box and returns once the
// thread has ended, freeing nothing before.
void startUiThread();
void stopUiThread();

// A later instance's request: its install URL to the form window.
void deliverInstanceRequest(const std::optional<std::string>& installUrl);

// The rotation index 0..3 of the display's orientation (0, 90, 180, 270
// degrees), remembered; another angle answers the index remembered last.
// KRX_os_getScreenRotation gives it to Java in a holder object.
std::int32_t currentRotationIndex();

}  // namespace torv::port

extern "C" {

std::int32_t KRX_os_isInputPanelVisible();
std::int32_t KRX_os_mapVirtualKey(std::int32_t virtualKey);
// Arms the UI timer for due (ms, on the clock of now) unless an earlier one
// is armed; a due time already past fires at once.
void KRX_os_scheduleTimer(std::int64_t now, std::int64_t due);
// Posts the rotation event of index 0..3: 1; another index: 0.
std::int32_t KRX_os_postRotationEvent(std::int32_t index);
void KRX_os_setRunInBackground(std::int32_t on);
std::int32_t KRX_os_isRunInBackground();

}  // extern "C"
