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
// "<width>x<height>", each 1..4096; false for anything else.
bool parseScreenSize(const char* text, std::int32_t& width, std::int32_t& height);

// The display's orientation as the system's display settings keep it: 0,
// 90, 180 or 270 degrees (a quarter turn swaps the screen's sides). False,
// and no change, for another angle. Any thread.
bool setDisplayOrientation(std::int32_t degrees);
std::int32_t displayOrientation();

// Whether the soft input panel is shown. Any thread.
void setInputPanelVisible(bool visible);
bool inputPanelVisible();

}  // namespace torv::platform
