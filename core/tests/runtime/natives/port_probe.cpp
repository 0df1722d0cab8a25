// Natives of torvtest.PortProbe: what the in-runtime tests of the file port
// and the device controls need to see or arrange beside Java: the device
// states, the stand-in's free-space limit and links inside the device root.
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/natives/native_services.h"
#include "platform/device_root.h"
#include "port/device_control.h"
#include "port/os_services.h"

namespace {

constexpr std::int32_t kTextBytes = 256;

// A String as NUL-terminated modified UTF-8; IllegalArgumentException when it does not fit.
std::string textOf(std::uint32_t string) {
  char text[kTextBytes];
  if (string == 0) Torv_ThrowByCode(TORV_NULL_POINTER);
  if (Torv_StringToUtf8(string, text, kTextBytes) < 0) Torv_ThrowByCode(TORV_ILLEGAL_ARGUMENT);
  return text;
}

}  // namespace

extern "C" {

std::int32_t TorvTest_Probe_vibrating() { return torv::port::deviceStates().vibrating; }
std::int32_t TorvTest_Probe_backlightOn() { return torv::port::deviceStates().backlightOn; }
std::int32_t TorvTest_Probe_backlightRequests() { return torv::port::deviceStates().backlightRequests; }

// "" lifts the limit.
void TorvTest_Probe_setFreeSpaceLimit(std::uint32_t bytes) {
  std::string limit = textOf(bytes);
  KRX_os_setProperty("torv.freespace.limit", limit.c_str());
}

// A symbolic link at a device path ("/" between parts) to a host path: 0, or -1.
std::int32_t TorvTest_Probe_link(std::uint32_t devicePath, std::uint32_t hostTarget) {
  std::string path = textOf(devicePath);
  std::string target = textOf(hostTarget);
  std::string error;
  std::optional<torv::platform::DeviceRoot> root = torv::platform::DeviceRoot::fromEnvironment(error);
  if (!root || path.find("..") != std::string::npos) return -1;
  std::string host = root->hostPath() + "/" + path;
  unlink(host.c_str());
  return symlink(target.c_str(), host.c_str()) == 0 ? 0 : -1;
}

// Removes the link at a device path: 0, or -1.
std::int32_t TorvTest_Probe_unlink(std::uint32_t devicePath) {
  std::string path = textOf(devicePath);
  std::string error;
  std::optional<torv::platform::DeviceRoot> root = torv::platform::DeviceRoot::fromEnvironment(error);
  if (!root || path.find("..") != std::string::npos) return -1;
  return unlink((root->hostPath() + "/" + path).c_str()) == 0 ? 0 : -1;
}

}  // extern "C"
