/*
 * Answers the media, socket and messaging calls with empty bodies and constants, so the main loop
 * and event pump run on without those services.
 */
#include "port/neighbour_services.h"

namespace {
constexpr std::int32_t kEndKey = 107;
constexpr std::int32_t kEndKeyCode = -11;
}  // namespace

extern "C" {

std::int32_t CPL_media_filterMessage(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                     void (*)(std::int32_t), std::int32_t*) {
  // Neither post nor result is touched, so result holds nothing new after this 0.
  return 0;
}

void CPL_media_handleWaveMessage(std::uint32_t, std::uint32_t, std::uint32_t) {}
void CPL_media_shutdown() {}

void netSocketEvent(std::uint32_t, std::uint32_t) {}

const char* smsGetServiceCenter() { return nullptr; }
void smsCloseAll() {}

std::int32_t Torv_Toolkit_getSpecialKeyCode(std::uint32_t, std::int32_t key) { return key == kEndKey ? kEndKeyCode : 0; }
}
