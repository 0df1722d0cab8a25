// The end of the process for states the runtime's own code must never reach.
#include "port/os_services.h"

extern "C" [[noreturn]] void torv_runtime_fatal(const char* message) { KRX_os_fatalError(message); }

extern "C" [[noreturn]] void torv_runtime_unreachable() {
  KRX_os_fatalError("a runtime routine that never returns returned");
}
