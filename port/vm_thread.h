// The VM thread: the one thread that runs Java. It maps the Java heap, sets
// the properties that depend on the device and runs the main loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device_root.h"
#include "port/main_loop.h"
#include "port/property_store.h"

namespace torv::port {

inline constexpr std::size_t kVmThreadStack = 1024 * 1024;
// Bytes of the VM thread's stack kept free for native code.
inline constexpr std::int32_t kNativeStackReserve = 4096;

// Sets "File.rootdir", "File.basedir" and the install and landmark
// directories (each ending in "/") and creates the landmark directory.
void setDirectoryProperties(PropertyStore& properties, const platform::DeviceRoot& root);

// The thread's body: the VM's exit code, or kStartFailedStatus when the
// heap cannot be had.
int runVmThread(const std::vector<std::string>& javaArguments, std::uint32_t heapSize, MainLoop& loop,
                PropertyStore& properties, const platform::DeviceRoot& root);

}  // namespace torv::port
