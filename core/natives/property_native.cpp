// System.getProperty's question to the port layer's property store.
#include <array>
#include <cstdint>

#include "core/natives/native_services.h"
#include "port/os_services.h"

extern "C" {

// The value of a port-layer property as a new String, or null (0) when the
// store has none or the key does not fit the 128-byte conversion buffer.
std::uint32_t Torv_GetProperty(std::uint32_t key) {
  if (key == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  std::array<char, 128> buffer{};
  if (Torv_StringToUtf8(key, buffer.data(), static_cast<std::int32_t>(buffer.size())) < 0) return 0;
  const char* value = KRX_os_getProperty(buffer.data());
  return value ? Torv_NewStringUTF(value) : 0;
}

}  // extern "C"
