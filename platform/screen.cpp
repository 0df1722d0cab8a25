/*
 * Turns the screen settings' texts into a mode, and holds the display orientation and the input
 * panel flag for the whole process. Both settings pass through one strict number reader, so a text
 * is taken whole or not at all. The two shared values are independent relaxed atomics: a reader
 * gets a complete value, but no ordering with other memory.
 */
#include "platform/screen.h"

#include <atomic>
#include <cstdlib>

namespace torv::platform {

namespace {

// A decimal number from text up to end (or the text's end), within low..high.
bool number(const char* text, char end, std::int32_t low, std::int32_t high, std::int32_t& value,
            const char** rest) {
  // strtol alone would skip leading spaces and accept a sign, so the first character must be a
  // digit.
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* after = nullptr;
  long parsed = std::strtol(text, &after, 10);
  if (*after != end || parsed < low || parsed > high) return false;
  value = static_cast<std::int32_t>(parsed);
  if (rest != nullptr) *rest = after;
  return true;
}

std::atomic<std::int32_t> orientation{0};
std::atomic<bool> panelVisible{false};

}  // namespace

bool parseScreenSize(const char* text, std::int32_t& width, std::int32_t& height) {
  const char* rest = nullptr;
  std::int32_t w = 0, h = 0;
  // Both sides are parsed before either output changes: "240x" fails at the second number and
  // leaves width and height alone.
  if (!number(text, 'x', 1, 4096, w, &rest) || !number(rest + 1, '\0', 1, 4096, h, nullptr)) return false;
  width = w;
  height = h;
  return true;
}

bool setDisplayOrientation(std::int32_t degrees) {
  if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) return false;
  orientation.store(degrees, std::memory_order_relaxed);
  return true;
}

std::int32_t displayOrientation() { return orientation.load(std::memory_order_relaxed); }

void setInputPanelVisible(bool visible) { panelVisible.store(visible, std::memory_order_relaxed); }
bool inputPanelVisible() { return panelVisible.load(std::memory_order_relaxed); }

ScreenMode screenModeFrom(const char* size, const char* depth) {
  ScreenMode mode;
  std::int32_t bits = 0;
  parseScreenSize(size, mode.width, mode.height);
  if (number(depth, '\0', 1, 32, bits, nullptr)) mode.depth = bits;
  return mode;
}

}  // namespace torv::platform
