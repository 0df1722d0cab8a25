// The least of the media, messaging and user-interface services that the
// main loop and the event pump call before those subsystems exist: the
// media hooks consume nothing, there is no SMS service centre, and the END
// key has its fixed code.
#pragma once

#include <cstdint>

extern "C" {

// Asked first for every main-window message; 0: not consumed.
std::int32_t CPL_media_filterMessage(std::uint32_t window, std::uint32_t message, std::uint32_t wParam,
                                     std::uint32_t lParam, void (*post)(std::int32_t), std::int32_t* result);
void CPL_media_handleWaveMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);
void CPL_media_shutdown();

// The connection layer's socket notice (a socket and its select events);
// no socket exists yet.
void netSocketEvent(std::uint32_t socket, std::uint32_t events);

// Null: the service-centre number is unavailable.
const char* smsGetServiceCenter();
void smsCloseAll();

// The event pump's query of a special key's code while no MIDP toolkit
// exists: 107 is the END key (-11, as the key table gives it); 0 for others.
// The toolkit's own Torv_GetSpecialKeyCode (lcdui/) takes the key table's
// code alone.
std::int32_t Torv_Toolkit_getSpecialKeyCode(std::uint32_t toolkit, std::int32_t key);
}
