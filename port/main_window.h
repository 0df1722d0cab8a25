// The runtime's main window on the UI thread: its procedure turns keys,
// characters, the pen, activation, the UI timer and rotation into event
// words for the VM, hands system notices to the storage-card, connection
// and media layers, and serves the host requests of platform requests
// (phone calls and web pages, each asked of the user first).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/system_font.h"
#include "platform/window.h"

namespace torv::port {

inline constexpr const char* kMainWindowClass = "Torv";
inline constexpr const char* kMainWindowTitle = "Quentrix Torv MIDP 2.0";
inline constexpr std::uint32_t kMediaNotice = platform::message::kUser + 95;  // wParam route, lParam value
inline constexpr std::uint32_t kUiNotice = platform::message::kUser + 97;
inline constexpr std::uint32_t kHostRequest = platform::message::kUser + 102;  // wParam: a kept text
inline constexpr std::uint32_t kSocketNotice = platform::message::kUser + 201;
inline constexpr std::uint32_t kUiTimer = 0x1234;

// Event words the main window posts besides keys, characters and the pen.
inline constexpr std::int32_t kTimerWord = 0x59;
inline constexpr std::int32_t kUiNoticeWord = 0x39;
inline constexpr std::int32_t kExitWord = -1;
constexpr std::int32_t rotationWord(std::int32_t index) { return 0x69 | index << 12; }

// The words shared by the UI thread and the VM thread.
struct UiState {
  std::atomic<bool> closing{false}, penDown{false}, actionKey{false}, hostRequest{false}, ignoreNextKey{false};
  std::atomic<bool> runInBackground{false};
  // The armed UI timer's due time in ms; 0: none (64-bit words need a lock here).
  std::int64_t armedDue() {
    std::lock_guard lock(timerMutex);
    return armed;
  }
  void setArmedDue(std::int64_t due) {
    std::lock_guard lock(timerMutex);
    armed = due;
  }
  // Takes due unless an earlier time is armed; whether it took it.
  bool armUnlessEarlier(std::int64_t due) {
    std::lock_guard lock(timerMutex);
    if (armed != 0 && armed < due) return false;
    armed = due;
    return true;
  }
  std::atomic<std::int32_t> lastRotation{0};
  std::atomic<platform::Window> mainWindow{0};

  // The two text-metric records of the system font that the native UI
  // shares, read when the main window is made.
  using FontMetrics = std::array<platform::TextMetrics, 2>;
  FontMetrics fontMetrics() {
    std::lock_guard lock(sharedMutex);
    return systemFont;
  }
  void setFontMetrics(const platform::TextMetrics& metrics) {
    std::lock_guard lock(sharedMutex);
    systemFont.fill(metrics);
  }

 private:
  std::mutex timerMutex;
  std::int64_t armed = 0;
  std::mutex sharedMutex;  // the UI state the native UI shares
  FontMetrics systemFont{};
};
UiState& uiState();

std::intptr_t mainWindowProcedure(platform::Window window, std::uint32_t code, std::uintptr_t wParam,
                                  std::intptr_t lParam);

// The key code of a virtual key: the digits, the arrows, select, clear,
// the soft keys, send and end; 0 for none (a shifted digit is '#' for 3,
// '*' for 8 and none for the others).
std::int32_t keyCodeFor(std::uint32_t virtualKey, bool shifted);

// The storage-card handler of the file-connection layer: (0 added, 1
// removed, card path, card path), called on the UI thread.
using StorageCardHandler = std::function<void(std::int32_t, const std::u16string&, const std::u16string&)>;
void setStorageCardHandler(StorageCardHandler handler);

// Host-request texts travel with kHostRequest as a key into this table, so
// a message never carries memory of its own; each is taken once.
std::uintptr_t keepHostText(std::u16string text);
std::optional<std::u16string> takeHostText(std::uintptr_t key);
void dropHostTexts();

// The browser of web-page requests (a program of the host; empty: none).
void setBrowser(std::string program);

}  // namespace torv::port
