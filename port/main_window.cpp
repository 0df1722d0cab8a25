/*
 * Handles the main window's messages and turns input into 32-bit event words for Java. Pen, key,
 * character and media words carry their kind in the low four bits and the data above. Activation
 * pauses or resumes the VM, and a host request asks the user before it places a call or starts the
 * browser. Request texts wait in a map under a number, which the window message carries in place
 * of the text. UiState holds the window's own state; the mutex in Shared guards what is handed
 * over through the functions at the end.
 */
#include "port/main_window.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "platform/message_box.h"
#include "platform/output.h"
#include "platform/program_start.h"
#include "platform/screen.h"
#include "port/device_control.h"
#include "port/file_names.h"
#include "port/locale.h"
#include "port/neighbour_services.h"
#include "port/os_services.h"
#include "port/ui_thread.h"

namespace torv::port {

namespace msg = platform::message;
namespace vk = platform::key;

namespace {

constexpr std::int32_t kRunLevelRunning = 3;
constexpr std::int32_t kRunLevelPaused = 1;
constexpr auto kPauseDelay = std::chrono::milliseconds(1000);
constexpr std::uint32_t kCardAdded = 0x100;
constexpr std::uint32_t kCardRemoved = 0x80;
// Negative codes stand for keys without a character; in an event word they fill the upper 28 bits
// in two's complement.
constexpr std::int32_t kClearKey = -8;
constexpr std::int32_t kLeftSoftKey = -6;
constexpr std::int32_t kRightSoftKey = -7;
constexpr std::uint32_t kCharacterKind = 12;
constexpr std::uint16_t kBackspace = 8;
constexpr std::uint16_t kUiLanguage = 0x0409;  // until the localized resources say otherwise
// The host requests' boxes say the runtime's texts of group 4; each has its
// English text for when the resources lack it. The web page's caption is
// the "Open" text followed by " URL ?".
constexpr std::int32_t kBoxTexts = 4;
constexpr std::int32_t kOpenText = 65;
constexpr std::int32_t kCallCaption = 990;
constexpr std::int32_t kSorryCaption = 991;
constexpr std::int32_t kBrowserErrorText = 992;

// The mutex covers all the other fields. Text keys count up from 1, so 0 is not the first key
// handed out.
struct Shared {
  std::mutex mutex;
  StorageCardHandler cards;
  std::map<std::uintptr_t, std::u16string> hostTexts;
  std::uintptr_t nextText = 1;
  std::string browser;
};

Shared& shared() {
  static Shared* instance = new Shared();  // the UI thread may outlive static destruction
  return *instance;
}

void post(std::int32_t word) { KRX_os_postEvent(word); }

// Packs x into bits 19-31, y into bits 6-17 and the kind below them. For x 100, y 50, kind 1 the
// word is 52428800 + 3200 + 1 = 52432001. The masks keep a negative coordinate, from a pen dragged
// outside the window, from spilling into the other fields.
std::int32_t penWord(std::intptr_t x, std::intptr_t y, std::uint32_t kind) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(x) & 0x1FFFu) << 19 |
                                   (static_cast<std::uint32_t>(y) & 0xFFFu) << 6 | kind);
}

bool shiftHeld() { return platform::keyIsDown(vk::kShift); }

void keyMessage(std::uint32_t code, std::uint32_t key) {
  UiState& ui = uiState();
  // The flag is used up by the next key message of either kind, but only a key-up is dropped; a
  // key-down clears it and is handled as usual.
  if (ui.ignoreNextKey.exchange(false) && code == msg::kKeyUp) return;
  // The centre key sends ACTION and then RETURN for one press: the RETURN is dropped.
  if (key == vk::kAction && code == msg::kKeyDown) ui.actionKey = true;
  // The flag lasts until RETURN comes up, so both its down and its up are swallowed; ACTION itself
  // has already been posted as -5.
  if (key == vk::kReturn && ui.actionKey) {
    if (code == msg::kKeyUp) ui.actionKey = false;
    return;
  }
  std::int32_t keyCode = keyCodeFor(key, shiftHeld());
  // The soft keys and CLEAR belong to the native menus; a console screen of
  // the manager, which has none, answers to the soft keys itself.
  bool softKey = keyCode == kLeftSoftKey || keyCode == kRightSoftKey;
  // CLEAR is not posted from here; it reaches Java through characterMessage() as a backspace.
  if (keyCode == 0 || keyCode == kClearKey || (softKey && !managerTakesSoftKeys())) return;
  // The code sits above the four kind bits, 3 for down and 4 for up: key '5' (53) gives 53 * 16 +
  // 3 = 851 when pressed and 852 when released. The shift is done unsigned because codes may be
  // negative.
  post(static_cast<std::int32_t>(static_cast<std::uint32_t>(keyCode) << 4 | (code == msg::kKeyDown ? 3u : 4u)));
}

// Posts a typed UTF-16 unit: 'A' (65) becomes 65 * 16 + 12 = 1052. Control characters are dropped,
// except that backspace is sent as the CLEAR code.
void characterMessage(std::uintptr_t unit) {
  std::uint32_t c = static_cast<std::uint32_t>(unit) & 0xFFFFu;
  if (c < 0x20) {
    if (c == kBackspace) post(static_cast<std::int32_t>(static_cast<std::uint32_t>(kClearKey) << 4 | kCharacterKind));
    return;
  }
  post(static_cast<std::int32_t>(c << 4 | kCharacterKind));
}

// Resuming lifts the pause before it asks for the running level, so the loop can run the steps
// that carry it out. Pausing goes the other way round: level first, pause last. The sleep holds up
// the UI thread, so no window message is handled during that second.
void activation(bool activated) {
  UiState& ui = uiState();
  if (KRX_os_getProperty("TCKRunnerMIDP.URL") != nullptr || ui.runInBackground) return;
  if (activated) {
    setVmPaused(false);
    requestHostRunLevel(kRunLevelRunning);
    KRX_os_wakeUp();
  } else if (!ui.hostRequest) {
    // Java gets a second at level 1 before the loop stops running it.
    requestHostRunLevel(kRunLevelPaused);
    KRX_os_wakeUp();
    std::this_thread::sleep_for(kPauseDelay);
    setVmPaused(true);
  }
  // The exemption covers one activation message; a later deactivation pauses the VM again.
  ui.hostRequest = false;
}

// Text that cannot be converted becomes an empty string.
std::string utf8(const std::u16string& text) {
  std::optional<std::string> converted =
      utf8Of(reinterpret_cast<const std::uint16_t*>(text.data()), static_cast<std::int32_t>(text.size()));
  return converted ? *converted : std::string();
}

std::string boxText(std::int32_t id, const char* english) {
  LocalizedText text = systemResources().text(kBoxTexts, id);
  if (text.lookup != TextLookup::Found) return english;
  // A Found text has at least one unit, so the subtraction cannot wrap round.
  return utf8(std::u16string(text.units.substr(0, text.units.size() - 1)));  // less the trailing unit
}

bool startsWith(const std::u16string& text, std::u16string_view prefix) {
  // substr() clamps to the text's length, so a text shorter than the prefix just compares unequal.
  return std::u16string_view(text).substr(0, prefix.size()) == prefix;
}

// Takes the text kept under the key and acts on its scheme, compared case-sensitively: "tel:"
// offers a call, "http:" and "https:" offer the browser, and other texts are ignored. A key
// already taken or dropped ends the request without a box.
void hostRequest(platform::Window window, std::uintptr_t key) {
  uiState().hostRequest = true;  // the deactivation a call or a browser brings does not pause the VM
  std::optional<std::u16string> text = takeHostText(key);
  if (!text) return;
  if (startsWith(*text, u"tel:")) {
    std::u16string number = text->substr(4);
    // A page cannot place a call unasked.
    std::string caption = boxText(kCallCaption, "Call ?");
    if (platform::messageBox(window, utf8(number), caption, platform::BoxStyle::YesNo) == platform::BoxAnswer::Yes) {
      KRX_os_phoneCall(reinterpret_cast<const std::uint16_t*>(number.data()), static_cast<std::int32_t>(number.size()));
    }
    return;
  }
  if (!startsWith(*text, u"http:") && !startsWith(*text, u"https:")) return;
  std::string url = utf8(*text);
  std::string caption = boxText(kOpenText, "Open") + " URL ?";
  if (platform::messageBox(window, url, caption, platform::BoxStyle::YesNo) == platform::BoxAnswer::No) return;
  std::string browser;
  {
    // Only the copy is made under the lock, so threads using the shared state do not wait while a
    // program starts or a box is open.
    std::lock_guard lock(shared().mutex);
    browser = shared().browser;
  }
  std::string error;
  // The URL is the browser's one argument, with no shell to split or expand it.
  if (browser.empty() || !platform::startProgram(browser, url, error)) {
    platform::messageBox(window, boxText(kBrowserErrorText, "Opera Invoke error"), boxText(kSorryCaption, "Sorry"),
                         platform::BoxStyle::Ok);
  }
}

void storageCard(std::intptr_t handle) {
  platform::ShellNotice notice;
  if (!platform::readShellNotice(handle, notice)) return;
  // Freed before the event is examined, so notices that are ignored are released as well.
  platform::freeShellNotice(handle);
  if (notice.event != kCardAdded && notice.event != kCardRemoved) return;
  // The handler is called on a copy, outside the lock; it may therefore call
  // setStorageCardHandler() without deadlock.
  StorageCardHandler handler;
  {
    std::lock_guard lock(shared().mutex);
    handler = shared().cards;
  }
  if (handler) handler(notice.event == kCardAdded ? 0 : 1, notice.path, notice.path);
  KRX_os_wakeUp();
}

void help() {
  char page[32];
  // The fixed part, "-help.0409.htm", takes 14 characters, so a class name of up to 17 fits; a
  // longer one would cut the name short.
  std::snprintf(page, sizeof page, "%s-help.%04x.htm", kMainWindowClass, kUiLanguage);
  platform::writeStandardError("torv: help: file://" + platform::programFolder() + page + "\n");
}

}  // namespace

UiState& uiState() {
  static UiState* instance = new UiState();
  return *instance;
}

// Returns 0 for a key without a code, which keyMessage() drops. Shift matters for digits alone:
// shifted 3 is '#', shifted 8 is '*', and the other shifted digits have no code.
std::int32_t keyCodeFor(std::uint32_t key, bool shifted) {
  if (key >= '0' && key <= '9') {
    if (!shifted) return static_cast<std::int32_t>(key);
    return key == '3' ? '#' : key == '8' ? '*' : 0;
  }
  switch (key) {
    case vk::kBack:
    case vk::kEscape:
      return kClearKey;
    case vk::kReturn:
    case vk::kAction:
      return -5;
    case vk::kUp:
      return -1;
    case vk::kDown:
      return -2;
    case vk::kLeft:
      return -3;
    case vk::kRight:
      return -4;
    case vk::kF1:
      return kLeftSoftKey;
    case vk::kF1 + 1:
      return kRightSoftKey;
    case vk::kF1 + 2:
      return -10;
    case vk::kF1 + 3:
      return -11;
    case vk::kF1 + 7:
      return '*';
    case vk::kF1 + 8:
      return '#';
    default:
      return 0;
  }
}

// Media gets each message first and can end its handling with a result of its own. After that, a
// case that returns 0 has dealt with the message, while one that breaks also passes it to the
// default procedure.
std::intptr_t mainWindowProcedure(platform::Window window, std::uint32_t code, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
  std::int32_t filtered = 0;
  if (CPL_media_filterMessage(window, code, static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam),
                              KRX_os_postEvent, &filtered) != 0) {
    return filtered;
  }
  UiState& ui = uiState();
  switch (code) {
    case msg::kCreate:
      ui.mainWindow = window;
      ui.setFontMetrics(platform::systemFontMetrics());
      return 0;
    case msg::kDestroy:
      platform::postQuitMessage();
      // The exchange lets the exit word out only if closing was not already marked.
      if (!ui.closing.exchange(true)) post(kExitWord);
      return 0;
    case msg::kSize:
      KRX_os_postRotationEvent(currentRotationIndex());
      return 0;
    case msg::kActivate:
      activation(wParam != 0);
      return 0;
    case msg::kPaint:
      return 0;
    case msg::kHelp:
      help();
      break;
    case msg::kKeyDown:
    case msg::kKeyUp:
      keyMessage(code, static_cast<std::uint32_t>(wParam));
      return 0;
    case msg::kChar:
      characterMessage(wParam);
      return 0;
    case msg::kTimer:
      if (wParam == kUiTimer) {
        // The timer is stopped and its due time cleared before the word goes out, so a timer armed
        // in answer to the word is not wiped here.
        platform::killTimer(window, kUiTimer);
        ui.setArmedDue(0);
        post(kTimerWord);
      }
      return 0;
    case msg::kPenDown:
      ui.penDown = true;
      post(penWord(static_cast<std::intptr_t>(wParam), lParam, 1));
      return 0;
    case msg::kPenMove:
      // Moves count only between a pen-down and its pen-up; the exchange below likewise drops an
      // up without a down.
      if (ui.penDown) post(penWord(static_cast<std::intptr_t>(wParam), lParam, 0));
      return 0;
    case msg::kPenUp:
      if (ui.penDown.exchange(false)) post(penWord(static_cast<std::intptr_t>(wParam), lParam, 2));
      return 0;
    case msg::kWaveOpen:
    case msg::kWaveClose:
    case msg::kWaveDone:
      CPL_media_handleWaveMessage(code, static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
      return 0;
    case kMediaNotice:
      // Keeps the low 20 bits of lParam in bits 4-23 and the low 4 bits of wParam in bits 28-31;
      // higher bits are lost. wParam 1 with lParam 5 gives 0x10000058.
      post(static_cast<std::int32_t>(
          ((static_cast<std::uint32_t>(lParam) & 0xFFFFFu) | static_cast<std::uint32_t>(wParam) << 24) << 4 | 8u));
      return 0;
    case kUiNotice:
      post(kUiNoticeWord);
      return 0;
    case kHostRequest:
      hostRequest(window, wParam);
      break;
    case kSocketNotice:
      netSocketEvent(static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
      KRX_os_wakeUp();
      return 0;
    case msg::kStorageCard:
      storageCard(lParam);
      break;
    default:
      break;
  }
  return platform::defaultProcedure(window, code, wParam, lParam);
}

void setStorageCardHandler(StorageCardHandler handler) {
  std::lock_guard lock(shared().mutex);
  shared().cards = std::move(handler);
}

// The text stays in the map until takeHostText() or dropHostTexts() removes it, so a key that is
// never delivered keeps its text alive.
std::uintptr_t keepHostText(std::u16string text) {
  std::lock_guard lock(shared().mutex);
  std::uintptr_t key = shared().nextText++;
  shared().hostTexts.emplace(key, std::move(text));
  return key;
}

// Removes the text as it hands it over, so a key works once.
std::optional<std::u16string> takeHostText(std::uintptr_t key) {
  std::lock_guard lock(shared().mutex);
  auto it = shared().hostTexts.find(key);
  if (it == shared().hostTexts.end()) return std::nullopt;
  std::u16string text = std::move(it->second);
  shared().hostTexts.erase(it);
  return text;
}

// The key counter is not reset: a request still queued with an old key finds nothing rather than a
// newer text.
void dropHostTexts() {
  std::lock_guard lock(shared().mutex);
  shared().hostTexts.clear();
}

// Takes effect at the next web request; with an empty name that request ends in the error box.
void setBrowser(std::string program) {
  std::lock_guard lock(shared().mutex);
  shared().browser = std::move(program);
}

}  // namespace torv::port
