/*
 * Works out the screen afresh on every query from the configured or property size and the current
 * orientation, so a rotation shows at the next call. KRX_os_getDisplayInfo builds on
 * currentScreen, takes off the runner's bar and leaves the canvas size in two atomics that
 * formScreenSize reads; both are 0 until that first query.
 */
#include "port/display.h"

#include <atomic>
#include <optional>

#include "platform/screen.h"
#include "port/os_services.h"

namespace torv::port {

namespace {

struct Size {
  std::int32_t width, height;
};
std::optional<Size> configured;  // written once before any other thread starts
std::atomic<std::int32_t> formWidth{0}, formHeight{0};

// The test runner's status bar, which screens do not get.
std::int32_t runnerBarHeight(std::int32_t screenWidth) {
  if (KRX_os_getProperty("TCKRunnerMIDP.URL") == nullptr) return 0;
  return screenWidth > 320 ? 52 : 26;
}

void put(std::int32_t* out, std::int32_t value) {
  if (out != nullptr) *out = value;
}

}  // namespace

bool configureScreen(const char* setting, std::string& error) {
  configured.reset();
  if (setting == nullptr) return true;
  Size size{};
  // Parsed into a local, so a malformed setting leaves the size unset and currentScreen falls back
  // to the property.
  if (!platform::parseScreenSize(setting, size.width, size.height)) {
    error = std::string("the screen size \"") + setting + "\" is not <width>x<height> with sides of 1 to 4096";
    return false;
  }
  configured = size;
  return true;
}

ScreenState currentScreen() {
  platform::ScreenMode mode = platform::screenModeFrom(KRX_os_getProperty("com.torv.display.size"), nullptr);
  if (configured) {
    mode.width = configured->width;
    mode.height = configured->height;
  }
  // Odd quarter turns swap the sides: 240x320 at 90 degrees gives rotation 1 and 320x240, while
  // 180 gives 2 and keeps 240x320.
  std::int32_t rotation = platform::displayOrientation() / 90;
  bool quarter = rotation % 2 != 0;
  return ScreenState{quarter ? mode.height : mode.width, quarter ? mode.width : mode.height, rotation};
}

void formScreenSize(std::int32_t& width, std::int32_t& height) {
  width = formWidth.load(std::memory_order_relaxed);
  height = formHeight.load(std::memory_order_relaxed);
}

}  // namespace torv::port

using torv::port::put;

extern "C" {

void KRX_os_getDisplayInfo(std::int32_t* screenWidth, std::int32_t* screenHeight, std::int32_t* canvasWidth,
                           std::int32_t* canvasHeight, std::int32_t* maxColor, std::int32_t* depth,
                           std::int32_t* flags) {
  torv::port::ScreenState screen = torv::port::currentScreen();
  std::int32_t bits = torv::platform::screenModeFrom(nullptr, KRX_os_getProperty("com.torv.display.depth")).depth;
  // The bar is chosen by the turned width: 240x320 loses 26 and leaves 294, while a screen 400
  // wide loses 52.
  std::int32_t canvas = screen.height - torv::port::runnerBarHeight(screen.width);
  // Stored whichever out pointers are null, so the UI layer's size follows every query.
  torv::port::formWidth.store(screen.width, std::memory_order_relaxed);
  torv::port::formHeight.store(canvas, std::memory_order_relaxed);
  put(screenWidth, screen.width);
  put(screenHeight, screen.height);
  put(canvasWidth, screen.width);
  put(canvasHeight, canvas);
  put(maxColor, 0xFFFFFF);
  put(depth, bits);
  put(flags, 0x1E | (bits >= 8 ? 1 : 0));
}

std::int32_t KRX_os_setScreenRotation(std::int32_t state) {
  if (state < 0 || state > 3) return -1;
  torv::platform::setDisplayOrientation(state * 90);
  return state;
}

}  // extern "C"
