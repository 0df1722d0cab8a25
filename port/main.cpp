// Process entry of torv. "-version" prints the version and the identity of
// the linked image; every other command line starts the runtime.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/natives/upcall_queue.h"
#include "core/runtime/java_machine.h"
#include "core/runtime/upcall_delivery.h"
#include "image_layout.h"
#include "lcdui/natives/display_service.h"
#include "platform/device_root.h"
#include "platform/memory.h"
#include "platform/screen.h"
#include "port/form_window.h"
#include "port/process_start.h"
#include "port/property_store.h"
#include "port/ui_thread.h"
#include "port/virtual_machine.h"

extern "C" const std::uint32_t torv_image[];

namespace {

constexpr std::int32_t kInstallRequest = 111;
constexpr std::int32_t kInstallFromUrl = 2;

// An install URL from the form window to the application manager's queue:
// the URL and an empty text, the URL first as the kind of item a
// descriptor's ("sa") or an archive's ("as") request has.
void postInstallRequest(const std::string& url, bool descriptor) {
  UpcallQueueHandle* queue = getAmsUpcallQueue();
  if (queue == nullptr) {
    std::fprintf(stderr, "torv: install request for %s; no application manager takes it\n", url.c_str());
    return;
  }
  std::u16string wide(url.begin(), url.end());
  const auto* chars = reinterpret_cast<const std::uint16_t*>(wide.data());
  auto length = static_cast<std::int32_t>(wide.size());
  static const std::uint16_t kNone[1] = {0};
  if (descriptor) {
    postUpcall(queue, -1, kInstallRequest, kInstallFromUrl, "sa", chars, length, "");
  } else {
    postUpcall(queue, -1, kInstallRequest, kInstallFromUrl, "as", url.c_str(), kNone, 0);
  }
}

}  // namespace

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
      // A later instance's install URL reaches the form window as its copy data.
      .requestReceived = [](std::optional<std::string> url) { torv::port::deliverInstanceRequest(url); },
      .rotateDisplay = [](int degrees) { torv::platform::setDisplayOrientation(degrees); },
      .openUserInterface =
          [](std::string& failure) {
            return torv::port::openUserInterface(
                {std::getenv("TORV_SCREEN"), std::getenv("TORV_INPUT"), std::getenv("TORV_BROWSER")}, failure);
          },
      .closeUserInterface = torv::port::closeUserInterface,
      // The display holds the glyph cache from after the UI thread starts until before it stops.
      .loopHooks = {.startUiThread =
                        [] {
                          torv::port::startUiThread();
                          torv::lcdui::startDisplay();
                        },
                    .stopUiThread =
                        [] {
                          torv::lcdui::stopDisplay();
                          torv::port::stopUiThread();
                        }},
  };
  torv::port::setInstallRequestHandler(postInstallRequest);
  return torv::port::runProcess(std::vector<std::string>(argv, argv + argc), services);
}
