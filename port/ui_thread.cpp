/*
 * Runs a separate thread that creates the main window and then stays in the form window's message
 * loop, and lets other threads start it, stop it and send it requests. openUserInterface only
 * opens the input channel; startUiThread begins reading from it, after waiting for the thread's
 * start event. One record under a mutex holds the thread, that event, the channel and its
 * commands, while the window handles and timer state live in uiState().
 */
#include "port/ui_thread.h"

#include <memory>
#include <mutex>

#include "platform/event.h"
#include "platform/line_channel.h"
#include "platform/screen.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "port/device_control.h"
#include "port/display.h"
#include "port/form_window.h"
#include "port/input_commands.h"
#include "port/main_window.h"
#include "port/os_services.h"

namespace torv::port {

namespace {

constexpr std::size_t kUiThreadStack = 256 * 1024;
constexpr std::int64_t kStartWaitMillis = 10000;
constexpr std::int64_t kLongestTimerMillis = 0x100000000LL;  // longer intervals wait a day
constexpr std::int64_t kDayMillis = 86400000;
// Above the VM thread's normal 3, so input and boxes are served promptly.
constexpr int kUiThreadPriority = 1;

struct UiThread {
  std::mutex mutex;  // the start and the stop
  std::unique_ptr<platform::Event> started;
  std::unique_ptr<platform::Thread> thread;
  std::unique_ptr<platform::LineChannel> channel;
  std::unique_ptr<InputCommands> commands;
  // Stays true over a stop and a new start of the UI thread, so a channel that is still open is
  // not started twice; closeUserInterface clears it.
  bool channelStarted = false;
};

UiThread& ui() {
  // Never deleted, so the static destructors at process exit do not touch the mutex or a thread
  // that is still running.
  static UiThread* instance = new UiThread();
  return *instance;
}

void body(platform::Event& started) {
  // Refused without the right to raise it: the thread then runs at normal.
  platform::setCurrentThreadPriority(kUiThreadPriority);
  uiState().closing = false;
  // The window class outlives the thread, so a second start finds it registered and skips this.
  if (!platform::windowClassExists(kMainWindowClass)) {
    platform::registerWindowClass(kMainWindowClass, mainWindowProcedure);
  }
  ScreenState screen = currentScreen();
  platform::Window main =
      platform::createWindow(kMainWindowClass, kMainWindowTitle, {0, 0, screen.width, screen.height}, 0, true);
  platform::setActiveWindow(main);
  platform::setFocus(main);
  // Nothing above signals started; the event is handed to the loop, and startUiThread waits on it
  // meanwhile.
  runFormWindowLoop(started);
}

void postHostRequest(std::u16string text) {
  std::uintptr_t key = keepHostText(std::move(text));
  // The message carries only the key, not the text. When posting fails nobody will collect the
  // text, so it is taken back out here.
  if (!platform::postMessage(uiState().mainWindow, kHostRequest, key)) takeHostText(key);
}

}  // namespace

bool openUserInterface(const UiSettings& settings, std::string& error) {
  // The screen comes first: a malformed size returns before the browser or the channel is touched.
  if (!configureScreen(settings.screen, error)) return false;
  setBrowser(settings.browser ? settings.browser : "");
  std::lock_guard lock(ui().mutex);
  if (settings.input != nullptr) {
    ui().channel = platform::LineChannel::open(settings.input, error);
    if (!ui().channel) return false;
    ui().commands = std::make_unique<InputCommands>();
    setInputChannelOpen(true);
  }
  return true;
}

void closeUserInterface() {
  std::unique_ptr<platform::LineChannel> channel;
  {
    std::lock_guard lock(ui().mutex);
    if (ui().commands) ui().commands->cancel();
    // Moved out under the lock but destroyed after it is released, so the mutex is free while the
    // reading thread finishes its command.
    channel = std::move(ui().channel);
  }
  setInputChannelOpen(false);
  channel.reset();  // waits for the reading thread, which may be inside a command
  std::lock_guard lock(ui().mutex);
  // Only now, with the channel gone, can the commands go: the channel's callback holds a plain
  // pointer to them.
  ui().commands.reset();
  ui().channelStarted = false;
}

void startUiThread() {
  std::lock_guard lock(ui().mutex);
  if (ui().thread) return;
  setHostRequestSink(postHostRequest);
  ui().started = std::make_unique<platform::Event>(platform::Event::Reset::Manual);
  platform::Event* started = ui().started.get();
  // The thread gets a plain pointer to the event, so the event must live until the thread is
  // joined; stopUiThread resets it only after that.
  ui().thread = std::make_unique<platform::Thread>(kUiThreadStack, [started] { body(*started); });
  started->wait(kStartWaitMillis);
  uiState().setArmedDue(0);
  if (ui().channel && !ui().channelStarted) {
    InputCommands* commands = ui().commands.get();
    ui().channel->start([commands](const std::string& line) { return commands->execute(line); });
    ui().channelStarted = true;
  }
}

void stopUiThread() {
  std::lock_guard lock(ui().mutex);
  if (!ui().thread) return;
  setHostRequestSink({});
  UiState& state = uiState();
  platform::Window main = state.mainWindow;
  // exchange returns the old value, so the timer, form and main window are taken down once; if
  // closing was already set, only the quit messages below are sent.
  if (!state.closing.exchange(true)) {
    platform::killTimer(main, kUiTimer);
    destroyFormWindow();
    platform::sendMessage(main, platform::message::kClose);
  }
  // Whatever the windows did, the loop and any box on it end; nothing is
  // freed until the thread has.
  platform::postQuitTo(main);
  platform::postQuitTo(formWindow());
  ui().thread->join();
  ui().thread.reset();
  ui().started.reset();
  // Drops the texts whose messages the ended loop never handled.
  dropHostTexts();
  state.mainWindow = 0;
  state.setArmedDue(0);
  state.penDown = false;
  state.actionKey = false;
}

void deliverInstanceRequest(const std::optional<std::string>& installUrl) {
  if (installUrl) sendInstallUrl(*installUrl);
}

std::int32_t currentRotationIndex() {
  std::int32_t degrees = platform::displayOrientation();
  UiState& state = uiState();
  // 270 gives 3; 45, -90 and 360 fail the test and leave the remembered index alone.
  if (degrees % 90 == 0 && degrees >= 0 && degrees < 360) state.lastRotation = degrees / 90;
  return state.lastRotation;
}

}  // namespace torv::port

extern "C" {

std::int32_t KRX_os_isInputPanelVisible() { return torv::platform::inputPanelVisible() ? 1 : 0; }

std::int32_t KRX_os_mapVirtualKey(std::int32_t virtualKey) {
  // Shift is read at the moment of the call, so the same virtual key can give different codes.
  return torv::port::keyCodeFor(static_cast<std::uint32_t>(virtualKey),
                                torv::platform::keyIsDown(torv::platform::key::kShift));
}

void KRX_os_scheduleTimer(std::int64_t now, std::int64_t due) {
  torv::port::UiState& state = torv::port::uiState();
  if (!state.armUnlessEarlier(due)) return;  // the earlier one stays
  std::int64_t interval = due - now;
  if (interval < 0) interval = 0;  // already due: at once
  // With now 5000, a due of 4800 gives -200 and so 0, a due of 5250 gives 250, and one 2^32 ms or
  // more ahead gives 86400000.
  if (interval >= torv::port::kLongestTimerMillis) interval = torv::port::kDayMillis;
  torv::platform::setTimer(state.mainWindow, torv::port::kUiTimer, interval);
}

std::int32_t KRX_os_postRotationEvent(std::int32_t index) {
  if (index < 0 || index > 3) return 0;
  KRX_os_postEvent(torv::port::rotationWord(index));
  return 1;
}

void KRX_os_setRunInBackground(std::int32_t on) { torv::port::uiState().runInBackground = on != 0; }
std::int32_t KRX_os_isRunInBackground() { return torv::port::uiState().runInBackground ? 1 : 0; }

}  // extern "C"
