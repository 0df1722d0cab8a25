// The stand-in's screen: 240 x 320 pixels at 16 bits unless its settings
// give another size ("<width>x<height>", each 1..4096) or depth (1..32 bits;
// 1, 2 and 4 are the grey displays). A setting that does not parse is ignored.
#pragma once

#include <cstdint>

namespace torv::platform {

struct ScreenMode {
  std::int32_t width = 240;
  std::int32_t height = 320;
  std::int32_t depth = 16;
};

// The mode from the two settings' texts (null when unset).
ScreenMode screenModeFrom(const char* size, const char* depth);

}  // namespace torv::platform
