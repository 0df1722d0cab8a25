// The system font of the device's windows, as a window's device context
// reports it. Its metrics are fixed until fonts are rendered for windows.
#pragma once

#include <cstdint>

namespace torv::platform {

struct TextMetrics {
  std::int32_t height = 0;  // ascent + descent
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::int32_t internalLeading = 0;  // accent room inside the height
  std::int32_t externalLeading = 0;  // room between lines
  std::int32_t averageCharWidth = 0;
  std::int32_t maxCharWidth = 0;
};

// The metrics of the system font selected into a window's context.
constexpr TextMetrics systemFontMetrics() { return TextMetrics{16, 13, 3, 3, 0, 7, 14}; }

}  // namespace torv::platform
