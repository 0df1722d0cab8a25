// Process entry of torv. "-version" prints the version and the identity of
// the linked image; every other command line starts the runtime.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/runtime/java_machine.h"
#include "image_layout.h"
#include "lcdui/natives/display_service.h"
#include "platform/device_root.h"
#include "platform/memory.h"
#include "port/process_start.h"
#include "port/property_store.h"
#include "port/virtual_machine.h"

extern "C" const std::uint32_t torv_image[];

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "-version") == 0) {
    std::printf("Torv %s (image %08X)\n", TORV_VERSION,
                static_cast<unsigned>(torv_image[torv::layout::kImageHeaderIdentityStamp]));
    return 0;
  }
  std::string error;
  std::optional<torv::platform::DeviceRoot> root = torv::platform::DeviceRoot::fromEnvironment(error);
  if (!root) {
    std::fprintf(stderr, "torv: %s\n", error.c_str());
    return torv::port::kStartFailedStatus;
  }
  torv::port::ProcessServices services{
      .root = *root,
      .properties = torv::port::systemProperties(),
      .vm = torv::runtime::javaMachine(),
      .availableMemory = torv::platform::availablePhysicalMemory,
      // Until the UI thread and the application manager exist, a later
      // instance's install request can only be reported.
      .requestReceived =
          [](std::optional<std::string> url) {
            if (url) std::fprintf(stderr, "torv: install request for %s; nothing here can install yet\n", url->c_str());
          },
      .rotateDisplay = {},
      // The display holds the glyph cache from before the VM starts until after it ends.
      .loopHooks = {.startUiThread = torv::lcdui::startDisplay, .stopUiThread = torv::lcdui::stopDisplay},
  };
  return torv::port::runProcess(std::vector<std::string>(argv, argv + argc), services);
}
