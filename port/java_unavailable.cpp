// The virtual machine of a build that has no runtime core yet.
#include "platform/output.h"
#include "port/virtual_machine.h"

namespace torv::port {

namespace {

// Only records what is asked of it and answers from step. A level requested before initRunLevels
// stays pending until a step finds a host.
class JavaUnavailable final : public VirtualMachine {
 public:
  void initRunLevels(std::span<const std::string>, RunLevelHost& host) override { host_ = &host; }
  void requestHostRunLevel(int level) override { hostLevel_ = level; }

  std::int32_t step(std::int32_t) override {
    if (hostLevel_ <= 0 || !host_) return kWaitUntilWoken;
    platform::writeStandardError("torv: this build cannot run Java yet (the runtime core does not exist)\n");
    // Cleared before the host is called, so that a level requested from within a report is kept
    // for the next step, and one request gives one pair of reports.
    hostLevel_ = 0;
    host_->runLevelReported(false, 0, 0, kJavaUnavailableExitCode);
    host_->runLevelReported(true, 0, 0, kJavaUnavailableExitCode);
    return kWaitUntilWoken;
  }

  void requestThreadSwitch() override {}
  void postNativeEvent(std::uint32_t, std::int32_t) override {}

 private:
  RunLevelHost* host_ = nullptr;
  int hostLevel_ = 0;
};

}  // namespace

VirtualMachine& javaUnavailable() {
  static JavaUnavailable vm;
  return vm;
}

}  // namespace torv::port
