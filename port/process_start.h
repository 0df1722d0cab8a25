// The process entry's main routine on the first thread: device settings
// into the system properties, the single-instance rule, the port's own
// options, the memory check, then the VM thread; it returns when the
// runtime has ended.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_root.h"
#include "port/main_loop.h"
#include "port/property_store.h"
#include "port/virtual_machine.h"

namespace torv::port {

// The status of a start that failed before Java could run (no memory, the
// instance name could not be held, a request not delivered).
inline constexpr int kStartFailedStatus = 1;

struct ProcessServices {
  const platform::DeviceRoot& root;
  PropertyStore& properties;
  VirtualMachine& vm;
  std::function<std::optional<std::uint64_t>()> availableMemory;
  // A later instance's request: come to the front, and install the URL when
  // there is one (the UI thread and the application manager take these).
  std::function<void(std::optional<std::string> installUrl)> requestReceived;
  std::function<void(int degrees)> rotateDisplay;  // "-orientation"
  // The screen and input settings, before the VM thread starts (false with
  // the reason stops the start), and their end after it.
  std::function<bool(std::string& error)> openUserInterface;
  std::function<void()> closeUserInterface;
  MainLoopHooks loopHooks;
  int forwardRetryMillis = 1000;
};

// argv as the process received it (entry 0 the program). The result is the
// process's exit status: the VM's exit code, 0 when the request went to the
// running instance, kStartFailedStatus when the start failed.
int runProcess(std::vector<std::string> argv, ProcessServices& services);

}  // namespace torv::port
