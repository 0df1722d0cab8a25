// The device natives of com.torv.system.Device over the port's device
// control (port/device_control.h). An unknown device id raises
// IllegalArgumentException; no information item exists here.
#include <cstdint>

#include "core/natives/java_arrays.h"
#include "core/natives/native_services.h"
#include "port/device_control.h"
#include "port/os_services.h"

extern "C" {

std::int32_t Torv_IsDeviceControlSupported(std::int32_t type) { return KRX_os_isDeviceControlSupported(type); }

std::int32_t Torv_Device_setState(std::int32_t id, std::int32_t on) {
  std::int32_t done = KRX_os_deviceSetState(id, on);
  if (done == 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return done;
}

std::int32_t Torv_Device_pulse(std::int32_t id, std::int32_t millis) {
  std::int32_t done = KRX_os_devicePulse(id, millis);
  if (done == 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return done;
}

std::uint32_t Torv_Device_infoString(std::int32_t) { Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT); }

// The device's image key into a byte[32]; false when the port has none.
std::int32_t Torv_Device_imageKey(std::uint32_t array) {
  if (array == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  if (torv::natives::primitiveArrayLength(array, torv::natives::kByteElements) != 32) {
    Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  }
  return KRX_os_imageKey(torv::natives::arrayElements<std::uint8_t>(array), 32) == 0 ? 1 : 0;
}

}  // extern "C"
