// The display the port reports to the VM: the stand-in's screen (size and
// depth from the settings "com.torv.display.size" and "com.torv.display.depth"),
// turned by the rotation state, less the test runner's bar when
// "TCKRunnerMIDP.URL" is set.
#pragma once

#include <cstdint>

extern "C" {

// Screen and canvas size, the largest colour (0xFFFFFF), the depth in bits
// and the flag word (0x1E, and bit 0 when the depth is 8 bits or more). Any
// pointer may be null.
void KRX_os_getDisplayInfo(std::int32_t* screenWidth, std::int32_t* screenHeight, std::int32_t* canvasWidth,
                           std::int32_t* canvasHeight, std::int32_t* maxColor, std::int32_t* depth,
                           std::int32_t* flags);
// Keeps the rotation state 0..3 (0, 90, 180, 270 degrees; a quarter turn
// swaps the sides) and answers it; another state changes nothing and
// answers -1.
std::int32_t KRX_os_setScreenRotation(std::int32_t state);

}  // extern "C"
