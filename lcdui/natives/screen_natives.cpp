// The screen natives of com.torv.midp.lcdui.ScreenMetrics: the metrics
// record, the rotation, and the key codes of game actions and special keys.
#include <cstdint>

#include "core/natives/native_services.h"
#include "graphics/key_tables.h"
#include "image_layout.h"
#include "lcdui/natives/lcdui_objects.h"
#include "port/os_services.h"

namespace {

namespace L = torv::layout;
namespace ui = torv::lcdui;
using ui::Address;

// 0..3 for 0, 90, 180 and 270 degrees; a quarter turn swaps the sides.
std::int32_t rotationState = 0;

// The test runner's status bar, which screens do not get.
std::int32_t runnerBarHeight(std::int32_t screenWidth) {
  const char* url = KRX_os_getProperty("TCKRunnerMIDP.URL");
  if (url == nullptr) return 0;
  return screenWidth > 320 ? 52 : 26;
}

}  // namespace

extern "C" {

void Torv_GetScreenMetrics(Address metrics) {
  if (metrics == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  ui::DisplayInfo info = ui::displayInfo();
  std::int32_t width = rotationState % 2 == 0 ? info.width : info.height;
  std::int32_t height = rotationState % 2 == 0 ? info.height : info.width;
  ui::setIntField(metrics, L::kMetricsScreenWidth, width);
  ui::setIntField(metrics, L::kMetricsScreenHeight, height);
  ui::setIntField(metrics, L::kMetricsDisplayWidth, width);
  ui::setIntField(metrics, L::kMetricsDisplayHeight, height - runnerBarHeight(width));
  ui::setIntField(metrics, L::kMetricsAlphaLevels, 256);
  ui::setIntField(metrics, L::kMetricsBackgroundColor, 0xFFFFFF);
  ui::setIntField(metrics, L::kMetricsDepth, info.depth);
  ui::setBooleanField(metrics, L::kMetricsIsColor, info.depth >= 8);
  ui::setBooleanField(metrics, L::kMetricsPointerEvents, true);
  ui::setBooleanField(metrics, L::kMetricsFlag2, true);
  ui::setBooleanField(metrics, L::kMetricsRepeatEvents, true);
  ui::setBooleanField(metrics, L::kMetricsDoubleBuffered, true);
}

std::int32_t Torv_SetScreenRotation(std::int32_t state) {
  if (state < 0 || state > 3) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  rotationState = state;
  return 1;
}

std::int32_t Torv_GetSpecialKeyCode(std::int32_t code) { return torv::graphics::keyCodeFor(code); }

}  // extern "C"
