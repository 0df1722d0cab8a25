// The display the port reports to the VM: the stand-in's screen (its size
// from TORV_SCREEN, else the setting "com.torv.display.size"; its depth from
// "com.torv.display.depth"), turned by the display's orientation, less the
// test runner's bar when "TCKRunnerMIDP.URL" is set.
#pragma once

#include <cstdint>
#include <string>

namespace torv::port {

// The screen size setting ("<width>x<height>", each 1..4096; null: none),
// taken once at the start. False with the reason when it is malformed.
bool configureScreen(const char* setting, std::string& error);

struct ScreenState {
  std::int32_t width, height;  // as turned
  std::int32_t rotation;       // 0..3 for 0, 90, 180, 270 degrees
};
ScreenState currentScreen();

// The canvas size last handed to the native UI layer.
void formScreenSize(std::int32_t& width, std::int32_t& height);

}  // namespace torv::port

extern "C" {

// Screen and canvas size, the largest colour (0xFFFFFF), the depth in bits
// and the flag word (0x1E, and bit 0 when the depth is 8 bits or more). Any
// pointer may be null. The canvas size is handed to the native UI layer.
void KRX_os_getDisplayInfo(std::int32_t* screenWidth, std::int32_t* screenHeight, std::int32_t* canvasWidth,
                           std::int32_t* canvasHeight, std::int32_t* maxColor, std::int32_t* depth,
                           std::int32_t* flags);
// Turns the display to the rotation state 0..3 (0, 90, 180, 270 degrees; a
// quarter turn swaps the sides) and answers it; another state changes
// nothing and answers -1.
std::int32_t KRX_os_setScreenRotation(std::int32_t state);

}  // extern "C"
