// Natives of torvtest.ui.InputProgram: what the program asks of the port's
// UI services beside its event words: the display information, the UI
// timer, notices posted to the main window, platform requests, the
// storage-card handler's calls and the application manager's queue.
// Bound by natives.txt beside this file.
#include <cstdint>
#include <mutex>
#include <string>

#include "core/natives/java_string.h"
#include "core/natives/native_services.h"
#include "core/runtime/upcall_delivery.h"
#include "platform/window.h"
#include "port/device_control.h"
#include "port/display.h"
#include "port/file_names.h"
#include "port/main_window.h"
#include "port/os_services.h"
#include "port/ui_thread.h"

namespace {

std::mutex cardMutex;
std::string lastCard;  // "<code> <path>|<path>" of the handler's last call

}  // namespace

extern "C" {

// Value 0..6 of the display information: screen width and height, canvas
// width and height, the largest colour, the depth and the flag word.
std::int32_t TorvTest_Ui_displayInfo(std::int32_t index) {
  std::int32_t v[7] = {};
  KRX_os_getDisplayInfo(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
  if (index < 0 || index > 6) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return v[index];
}

// Arms the UI timer inMillis from now (negative: already past).
void TorvTest_Ui_scheduleTimer(std::int32_t inMillis) {
  std::int64_t now = KRX_os_currentTimeMillis();
  KRX_os_scheduleTimer(now, now + inMillis);
}

// Posts the message WM_USER + offset (95, 97) to the main window: 1, or 0 when there is none.
std::int32_t TorvTest_Ui_postToMain(std::int32_t offset, std::int32_t wParam, std::int32_t lParam) {
  if (offset != 95 && offset != 97) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return torv::platform::postMessage(torv::port::uiState().mainWindow, torv::platform::message::kUser + offset,
                                     static_cast<std::uint32_t>(wParam), lParam)
             ? 1
             : 0;
}

// A platform request of the text: what the port answers (9 posted, 0 not).
std::int32_t TorvTest_Ui_request(std::uint32_t text) {
  if (text == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  torv::natives::StringChars chars = torv::natives::stringChars(text);
  std::u16string copy(reinterpret_cast<const char16_t*>(chars.chars), static_cast<std::size_t>(chars.count));
  return KRX_os_notifyAmsEvent(10, 0, reinterpret_cast<const std::uint16_t*>(copy.data()),
                               static_cast<std::int32_t>(copy.size()));
}

// Registers a storage-card handler that records its calls.
void TorvTest_Ui_watchCards() {
  torv::port::setStorageCardHandler([](std::int32_t code, const std::u16string& a, const std::u16string& b) {
    auto text = [](const std::u16string& s) {
      std::optional<std::string> u =
          torv::port::utf8Of(reinterpret_cast<const std::uint16_t*>(s.data()), static_cast<std::int32_t>(s.size()));
      return u ? *u : std::string("?");
    };
    std::lock_guard lock(cardMutex);
    lastCard = std::to_string(code) + " " + text(a) + "|" + text(b);
  });
}

// The handler's last call, taken; null when none came.
std::uint32_t TorvTest_Ui_takeCard() {
  std::string card;
  {
    std::lock_guard lock(cardMutex);
    card.swap(lastCard);
  }
  return card.empty() ? 0 : Torv_NewStringUTF(card.c_str());
}

// Makes the application manager's queue once: 1 when it exists.
std::int32_t TorvTest_Ui_makeAmsQueue() {
  if (!getAmsUpcallQueue()) setAmsUpcallQueue(createUpcallQueue(1032, 0));
  return getAmsUpcallQueue() ? 1 : 0;
}

}  // extern "C"
