#include "port/display.h"

#include <atomic>

#include "platform/screen.h"
#include "port/os_services.h"

namespace {

std::atomic<std::int32_t> rotation{0};

// The test runner's status bar, which screens do not get.
std::int32_t runnerBarHeight(std::int32_t screenWidth) {
  if (KRX_os_getProperty("TCKRunnerMIDP.URL") == nullptr) return 0;
  return screenWidth > 320 ? 52 : 26;
}

void put(std::int32_t* out, std::int32_t value) {
  if (out != nullptr) *out = value;
}

}  // namespace

extern "C" {

void KRX_os_getDisplayInfo(std::int32_t* screenWidth, std::int32_t* screenHeight, std::int32_t* canvasWidth,
                           std::int32_t* canvasHeight, std::int32_t* maxColor, std::int32_t* depth,
                           std::int32_t* flags) {
  torv::platform::ScreenMode mode = torv::platform::screenModeFrom(KRX_os_getProperty("com.torv.display.size"),
                                                                   KRX_os_getProperty("com.torv.display.depth"));
  bool quarter = rotation.load(std::memory_order_relaxed) % 2 != 0;
  std::int32_t width = quarter ? mode.height : mode.width;
  std::int32_t height = quarter ? mode.width : mode.height;
  put(screenWidth, width);
  put(screenHeight, height);
  put(canvasWidth, width);
  put(canvasHeight, height - runnerBarHeight(width));
  put(maxColor, 0xFFFFFF);
  put(depth, mode.depth);
  put(flags, 0x1E | (mode.depth >= 8 ? 1 : 0));
}

std::int32_t KRX_os_setScreenRotation(std::int32_t state) {
  if (state < 0 || state > 3) return -1;
  rotation.store(state, std::memory_order_relaxed);
  return state;
}

}  // extern "C"
