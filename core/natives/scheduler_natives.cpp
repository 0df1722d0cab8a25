// The scheduler's natives (com.torv.vm.threads.SchedulerPort): the clock, the tick,
// the host stack size and the image header, over the port layer's services.
//
// The port layer is linked into torv but not into the tests that link only
// an image; there its services are absent (the weak references below are
// null) and a native that needs one ends the process with a message, as the
// image's placeholder entries do.
#include "core/runtime/runtime_state.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "image_layout.h"
#include "port/os_services.h"

#pragma weak KRX_os_currentTimeMicros
#pragma weak KRX_os_setTickPeriod
#pragma weak KRX_os_armTick
#pragma weak KRX_os_nativeStackReserve
#pragma weak KRX_os_fatalError

extern "C" {
extern const std::uint32_t torv_image[];
}

namespace {

// The service itself, or the end of the process when the port layer is absent.
template <typename F>
F* service(F* f, const char* name) {
  if (f == nullptr) {
    std::fprintf(stderr, "torv: %s needs the port layer, which this program does not have\n", name);
    std::exit(torv::layout::kExitFatal);
  }
  return f;
}

}  // namespace

extern "C" {

std::int64_t Torv_Scheduler_currentTimeMicros() {
  return service(&KRX_os_currentTimeMicros, "KRX_os_currentTimeMicros")();
}

void Torv_Scheduler_setTickPeriod(std::int32_t micros) {
  service(&KRX_os_setTickPeriod, "KRX_os_setTickPeriod")(micros);
}

void Torv_Scheduler_armTick() { service(&KRX_os_armTick, "KRX_os_armTick")(); }

// The stack the host thread's Java code may use, as the call-in entry reckons it.
std::int32_t Torv_Scheduler_hostStackSize() { return static_cast<std::int32_t>(torv_runtime_state.hostStackSize); }

std::uint32_t Torv_Scheduler_imageHeader() {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(torv_image));
}

[[noreturn]] void Torv_Scheduler_fatalError() {
  service(&KRX_os_fatalError, "KRX_os_fatalError")("xIterate");
  std::abort();  // the port layer's fatal error does not return
}

}  // extern "C"
