#include "platform/screen.h"

#include <cstdlib>

namespace torv::platform {

namespace {

// A decimal number from text up to end (or the text's end), within low..high.
bool number(const char* text, char end, std::int32_t low, std::int32_t high, std::int32_t& value,
            const char** rest) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* after = nullptr;
  long parsed = std::strtol(text, &after, 10);
  if (*after != end || parsed < low || parsed > high) return false;
  value = static_cast<std::int32_t>(parsed);
  if (rest != nullptr) *rest = after;
  return true;
}

}  // namespace

ScreenMode screenModeFrom(const char* size, const char* depth) {
  ScreenMode mode;
  std::int32_t width = 0, height = 0, bits = 0;
  const char* rest = nullptr;
  if (number(size, 'x', 1, 4096, width, &rest) && number(rest + 1, '\0', 1, 4096, height, nullptr)) {
    mode.width = width;
    mode.height = height;
  }
  if (number(depth, '\0', 1, 32, bits, nullptr)) mode.depth = bits;
  return mode;
}

}  // namespace torv::platform
