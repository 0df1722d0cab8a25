// Natives of the runtime core's own Java classes.
#include <cstdint>
#include <string>

#include "image_layout.h"
#include "port/os_services.h"

namespace {

using Address = std::uint32_t;

std::uint32_t loadWord(Address a) { return *reinterpret_cast<const std::uint32_t*>(a); }

}  // namespace

extern "C" {

// FatalExit.fatal(byte[]): the NUL-terminated message in a byte array.
[[noreturn]] void Torv_FatalExit_fatal(Address message) {
  std::string text;
  if (message != 0 && message % 4 == 0) {
    std::uint32_t length = loadWord(message + torv::layout::kArrayLength);
    const char* bytes = reinterpret_cast<const char*>(message + torv::layout::kArrayElements);
    for (std::uint32_t i = 0; i < length && bytes[i] != 0; i++) text += bytes[i];
  }
  KRX_os_fatalError(text.c_str());
}


}  // extern "C"
