// The screen natives of com.torv.midp.lcdui.ScreenMetrics: the metrics
// record, the rotation, and the key codes of game actions and special keys;
// and the port's current rotation for com.torv.midp.ScreenRotation.
#include <cstdint>

#include "core/natives/native_services.h"
#include "graphics/key_tables.h"
#include "image_layout.h"
#include "lcdui/natives/lcdui_objects.h"
#include "port/display.h"
#include "port/ui_thread.h"

namespace {

namespace L = torv::layout;
namespace ui = torv::lcdui;
using ui::Address;

}  // namespace

extern "C" {

void Torv_GetScreenMetrics(Address metrics) {
  if (metrics == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::int32_t width = 0, height = 0, canvasWidth = 0, canvasHeight = 0, color = 0, depth = 0, flags = 0;
  KRX_os_getDisplayInfo(&width, &height, &canvasWidth, &canvasHeight, &color, &depth, &flags);
  ui::setIntField(metrics, L::kMetricsScreenWidth, width);
  ui::setIntField(metrics, L::kMetricsScreenHeight, height);
  ui::setIntField(metrics, L::kMetricsDisplayWidth, canvasWidth);
  ui::setIntField(metrics, L::kMetricsDisplayHeight, canvasHeight);
  ui::setIntField(metrics, L::kMetricsAlphaLevels, 256);
  ui::setIntField(metrics, L::kMetricsBackgroundColor, color);
  ui::setIntField(metrics, L::kMetricsDepth, depth);
  // Bits 0 to 4 of the port's flag word, one boolean each.
  ui::setBooleanField(metrics, L::kMetricsIsColor, (flags & 1) != 0);
  ui::setBooleanField(metrics, L::kMetricsPointerEvents, (flags & 2) != 0);
  ui::setBooleanField(metrics, L::kMetricsFlag2, (flags & 4) != 0);
  ui::setBooleanField(metrics, L::kMetricsRepeatEvents, (flags & 8) != 0);
  ui::setBooleanField(metrics, L::kMetricsDoubleBuffered, (flags & 16) != 0);
}

std::int32_t Torv_SetScreenRotation(std::int32_t state) {
  if (state < 0 || state > 3) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return KRX_os_setScreenRotation(state);
}

// The display's rotation index 0..3 into the holder's index field.
void KRX_os_getScreenRotation(Address holder) {
  if (holder == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  ui::setIntField(holder, L::kRotationIndex, torv::port::currentRotationIndex());
}

std::int32_t Torv_GetSpecialKeyCode(std::int32_t code) { return torv::graphics::keyCodeFor(code); }

}  // extern "C"
