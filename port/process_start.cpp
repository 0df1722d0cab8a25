/*
 * Takes the process from its raw arguments to an exit status. runProcess loads the device
 * settings, installs the file and image key roots, chooses the arguments and claims the device's
 * instance name. If another instance holds the name, it forwards the install URL and ends;
 * otherwise startRuntime parses the options, checks memory, opens the user interface and waits
 * while the VM runs on its own thread. Registry settings enter the property store before the
 * options are parsed, so a later command-line definition of the same key shadows them.
 */
#include "port/process_start.h"

#include <cstdio>
#include <span>
#include <system_error>

#include "platform/event.h"
#include "platform/registry.h"
#include "platform/single_instance.h"
#include "platform/thread.h"
#include "port/command_line.h"
#include "port/file_port.h"
#include "port/image_key.h"
#include "port/registry_properties.h"
#include "port/vm_thread.h"

namespace torv::port {

namespace {

constexpr const char* kProgramName = "torv";
constexpr std::uint64_t kMemoryHeadroom = 65536;
constexpr const char* kRegistryFile = "/registry.reg";

// Problems are only reported on standard error; the start goes on with the settings that could be
// read.
void loadDeviceSettings(const platform::DeviceRoot& root, PropertyStore& properties) {
  platform::Registry registry = platform::Registry::load(root.hostPath() + kRegistryFile);
  for (const std::string& problem : registry.problems()) {
    std::fprintf(stderr, "torv: registry: %s (line skipped; the file is left as it is)\n", problem.c_str());
  }
  // Font sizes go in first, so a property of the same name under the properties key is defined
  // later and wins.
  loadFontSizes(registry, properties);
  if (!loadRegistryProperties(registry, properties)) {
    std::fprintf(stderr, "torv: the registry has no properties key and cannot have one\n");
  }
}

// On a device that has never run, the suites waiting in the preinstall
// folder are installed first.
bool isFirstBoot(const platform::DeviceRoot& root) {
  return root.state("\\Windows\\appdb\\selector.utf") != platform::FileState::File &&
         root.state("\\Windows\\JPreinstall\\") == platform::FileState::Directory;
}

// The install URL of "-ginstall", rewritten for the running instance.
std::optional<std::string> installUrlOf(std::vector<std::string>& entries) {
  std::optional<std::string> url;
  // Starts after the program entry and stops before the last one, so a trailing "-ginstall"
  // without a URL is ignored. With several, the last URL wins. The rewrite is made in entries, so
  // a runtime started here gets the same form.
  for (std::size_t i = 1; i + 1 < entries.size(); i++) {
    if (entries[i] == "-ginstall") {
      entries[i + 1] = normaliseInstallUrl(entries[i + 1]);
      // Stepping onto the URL keeps the loop from reading it as an option.
      url = entries[++i];
    }
  }
  return url;
}

bool enoughMemory(const ProcessServices& services, std::uint32_t heapSize) {
  std::optional<std::uint64_t> available = services.availableMemory ? services.availableMemory() : std::nullopt;
  // The headroom is 64 bits wide, so the sum cannot wrap. A heap of 8388608 bytes needs 8454144,
  // and having exactly that much is still refused.
  std::uint64_t needed = heapSize + kMemoryHeadroom;
  if (!available || *available > needed) return true;  // a device that cannot say is not refused
  std::printf("Memory not enough : avil %llu, need %llu\n", static_cast<unsigned long long>(*available),
              static_cast<unsigned long long>(needed));
  return false;
}

int startRuntime(std::vector<std::string> entries, ProcessServices& services) {
  // subspan(1) needs the program entry to be there; runProcess makes sure entries is not empty.
  PortOptions options = parseOptions(std::span(entries).subspan(1), services.properties);
  for (const std::string& warning : options.warnings) std::fprintf(stderr, "torv: %s\n", warning.c_str());
  if (options.orientation && services.rotateDisplay) services.rotateDisplay(*options.orientation);
  // Checked before the user interface opens, so this return has nothing to close.
  if (!enoughMemory(services, options.heapSize)) return kStartFailedStatus;
  std::string error;
  if (services.openUserInterface && !services.openUserInterface(error)) {
    std::fprintf(stderr, "torv: %s\n", error.c_str());
    return kStartFailedStatus;
  }

  platform::Event closed(platform::Event::Reset::Automatic);  // "torvclose"
  MainLoop loop(services.vm, services.loopHooks);
  // Keeps the failure status if the thread cannot be created. The thread writes it before it sets
  // closed, so the value is final once the wait returns.
  int exitCode = kStartFailedStatus;
  try {
    // The thread uses options, loop, exitCode and closed by reference; the wait below keeps them
    // alive during the run.
    platform::Thread vmThread(kVmThreadStack, [&] {
      exitCode = runVmThread(options.javaArguments, options.heapSize, loop, services.properties, services.root);
      closed.set();
    });
    closed.wait(platform::kWaitForever);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "torv: %s\n", e.what());
  }
  // Reached after a finished run and after a failed thread start alike, so an opened interface is
  // closed in both cases.
  if (services.closeUserInterface) services.closeUserInterface();
  return exitCode;
}

}  // namespace

int runProcess(std::vector<std::string> argv, ProcessServices& services) {
  loadDeviceSettings(services.root, services.properties);
  installFileRoot(services.root);
  installImageKeyRoot(services.root.hostPath().empty() ? "/" : services.root.hostPath());
  std::vector<std::string> entries;
  if (isFirstBoot(services.root)) {
    // On a first boot the process's own arguments are replaced, not extended.
    entries = splitCommandLine("-preinstall \\Windows\\JPreinstall\\ -manage", kProgramName);
  } else {
    std::size_t dropped = 0;
    entries = limitArguments(std::move(argv), dropped);
    // An empty argv still needs entry 0, which later code skips as the program.
    if (entries.empty()) entries.emplace_back(kProgramName);
    if (dropped > 0) std::fprintf(stderr, "torv: only the first 19 arguments are used; %zu dropped\n", dropped);
  }

  std::string name = platform::SingleInstance::nameFor(services.root);
  platform::SingleInstance::ClaimResult claim =
      platform::SingleInstance::claim(name, [&services](std::optional<std::string> installUrl) {
        if (services.requestReceived) services.requestReceived(std::move(installUrl));
      });
  if (claim.claim == platform::SingleInstance::Claim::Failed) {
    std::fprintf(stderr, "torv: %s\n", claim.error.c_str());
    return kStartFailedStatus;
  }
  // Done before the instance check is acted on, since both the forwarded request and a local start
  // need the rewritten URL.
  std::optional<std::string> url = installUrlOf(entries);
  if (claim.claim == platform::SingleInstance::Claim::AnotherRuns) {
    std::string error;
    // Only the URL travels to the running instance; the other arguments go no further.
    if (platform::SingleInstance::forward(name, url, error, services.forwardRetryMillis)) return 0;
    std::fprintf(stderr, "torv: another instance runs on this device; the request was not delivered: %s\n",
                 error.c_str());
    return kStartFailedStatus;
  }
  return startRuntime(std::move(entries), services);
}

}  // namespace torv::port
