// The virtual machine the port layer's main loop drives: VM start from the
// image, the Java side's run, and its end with the exit code.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/natives/wait_objects.h"
#include "core/runtime/call_in.h"
#include "core/runtime/crash_report.h"
#include "core/runtime/direct_entries.h"
#include "core/runtime/java_machine.h"
#include "core/runtime/runtime_state.h"
#include "core/runtime/event_natives.h"
#include "core/runtime/run_level_natives.h"
#include "core/runtime/upcall_dispatch.h"
#include "core/runtime/upcall_delivery.h"
#include "image_layout.h"
#include "platform/assertion.h"
#include "platform/output.h"
#include "port/os_services.h"

extern "C" {
extern const std::uint32_t torv_image[];
extern const std::uint32_t torv_image_end[];
extern const std::uint32_t torv_image_initializers[];
extern const std::uint32_t torv_image_method_names[];
extern const std::uint32_t torv_image_field_names[];
extern const std::uint32_t torv_image_signatures[];
extern char torv_java_Bootstrap_start[];
extern char torv_java_Bootstrap_stop[];
extern char torv_java_VMControl_exitCode[];
extern char torv_java_Scheduler_xIterate[];
extern char torv_java_Main_hostRunLevel[];
extern std::uint8_t torv_call_state_area[];
extern std::uint8_t torv_call_state_area_end[];
}

namespace torv::runtime {

namespace {

namespace L = torv::layout;

std::uint32_t addressOf(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

// What Bootstrap.start reads, word by word.
struct StartBlock {
  std::uint32_t heapBase;
  std::uint32_t heapSize;
  std::uint32_t argumentCount;
  std::uint32_t argumentVector;
  std::uint32_t imageHeader;
  std::uint32_t initializerList;
  std::uint32_t methodNames;
  std::uint32_t fieldNames;
  std::uint32_t signatures;
};

static_assert(offsetof(StartBlock, heapBase) == L::kStartHeapBase);
static_assert(offsetof(StartBlock, heapSize) == L::kStartHeapSize);
static_assert(offsetof(StartBlock, argumentCount) == L::kStartArgumentCount);
static_assert(offsetof(StartBlock, argumentVector) == L::kStartArgumentVector);
static_assert(offsetof(StartBlock, imageHeader) == L::kStartImageHeader);
static_assert(offsetof(StartBlock, initializerList) == L::kStartInitializerList);
static_assert(offsetof(StartBlock, methodNames) == L::kStartMethodNames);
static_assert(offsetof(StartBlock, fieldNames) == L::kStartFieldNames);
static_assert(offsetof(StartBlock, signatures) == L::kStartSignatures);
static_assert(sizeof(StartBlock) == L::kStartBlockSize);

// The scheduler's step answers the port layer's wait directly.
static_assert(port::kWaitUntilWoken == L::kStepWaitForever);
static_assert(port::kFatalErrorStatus == L::kExitFatal);

// Run levels the Java side reports.
constexpr int kLevelStopped = 0;
constexpr int kLevelStarted = 1;

// The VM's own state between Torv_StartVM and Torv_StopVM.
struct VmRun {
  std::uint32_t heapBase = 0;
  // Bootstrap.start succeeded: the Java side has state to give back at the stop.
  bool javaStarted = false;
};

VmRun& vmRun() {
  static VmRun run;
  return run;
}

std::int32_t smaller(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

class JavaMachine final : public port::VirtualMachine {
 public:
  void initRunLevels(std::span<const std::string> arguments, port::RunLevelHost& host) override {
    // The arguments' storage lives as long as the record: Java reads them at each start.
    arguments_.assign(arguments.begin(), arguments.end());
    argv_.clear();
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    host_ = &host;
    runLevels().init(static_cast<std::int32_t>(arguments_.size()), argv_.data(),
                     [&host](std::int32_t, bool commit, std::int32_t oldLevel, std::int32_t newLevel,
                             std::int32_t argument, std::int32_t) {
                       return host.runLevelReported(commit, oldLevel, newLevel, argument);
                     });
  }

  // Any thread: a request made while Java is between levels reaches it at its next commit.
  void requestHostRunLevel(int level) override { runLevels().requestHostRunLevel(level, 0, nullptr); }

  std::int32_t step(std::int32_t budgetMillis) override {
    if (!running_ && host_ && runLevels().hostLevel() > 0) {
      runLevels().reportVmRunLevel(0, false, kLevelStopped, kLevelStarted, 0);
      if (Torv_StartVM(runLevels().argumentCount(), runLevels().argumentVector()) != 0) {
        Torv_StopVM();
        report(kLevelStopped, L::kExitStartFailed);
        return smaller(port::kWaitUntilWoken, timerList());
      }
      running_ = true;
      exitTold_ = false;
      runLevels().reportVmRunLevel(0, true, kLevelStopped, kLevelStarted, 0);
    }
    // Native tasks run whether or not Java does.
    std::int32_t tasksDue = timerList();
    if (running_) {
      std::int32_t result = runJava(budgetMillis);
      if (result != L::kStepEnded) {
        // The VM thread waits no longer than the next native task's deadline,
        // counting the tasks the step's natives added or armed.
        if (result >= 0) tasksDue = smaller(tasksDue, timerList());
        return smaller(result, tasksDue);
      }
      running_ = false;
      std::int32_t exitCode = Torv_GetExitCode();
      runLevels().reportVmRunLevel(0, false, runLevels().committedLevel(), kLevelStopped, exitCode);
      Torv_StopVM();
      runLevels().reportVmRunLevel(0, true, runLevels().committedLevel(), kLevelStopped, exitCode);
    }
    std::int32_t idle = !host_ || runLevels().hostLevel() <= 0 ? port::kWaitUntilWoken : 0;
    return smaller(idle, tasksDue);
  }

  // The tick's thread: only the switch-request word is touched.
  void requestThreadSwitch() override { Torv_RequestThreadSwitch(); }
  void postNativeEvent(std::uint32_t sink, std::int32_t code) override {
    appendEventWord(sink, static_cast<std::uint32_t>(code));
  }

  bool eventQueueEmpty(std::uint32_t sink) override { return runtime::eventQueueEmpty(sink); }

 private:
  // Upcalls drained, then one scheduler step.
  std::int32_t runJava(std::int32_t budgetMillis) {
    // The host's exit request reaches the start-up class once per run.
    if (!exitTold_ && runLevels().hostLevel() == kLevelStopped) {
      exitTold_ = true;
      torv_call_java(torv_java_Main_hostRunLevel, kLevelStopped, 0, 0, 0);
    }
    drainUpcallsToJava();
    std::int32_t result = Torv_RunScheduler(budgetMillis);
    // A message still queued runs the next step at once, once a Java
    // consumer drains the queues (before that it waits for the dispatcher).
    if (result > 0 && upcallConsumerReady() && upcallsPending() != 0) result = -1;
    return result;
  }

  void report(std::int32_t level, std::int32_t argument) {
    runLevels().reportVmRunLevel(0, false, runLevels().committedLevel(), level, argument);
    runLevels().reportVmRunLevel(0, true, runLevels().committedLevel(), level, argument);
  }

  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
  bool running_ = false;
  port::RunLevelHost* host_ = nullptr;
  bool exitTold_ = false;
};

}  // namespace

namespace {

// A VM started again in the same process begins from the statics of a
// fresh process (the statics section is all zero until the boot fills it):
// what the previous run left there refers to its heap, which is gone.
void clearImageStatics() {
  std::uint32_t start = torv_image[L::kImageHeaderStaticsStart];
  std::uint32_t end = torv_image[L::kImageHeaderStaticsEnd];
  TORV_ASSERT(start <= end);
  std::memset(reinterpret_cast<void*>(static_cast<std::uintptr_t>(start)), 0, end - start);
}

}  // namespace

void resetRuntimeState() {
  std::memset(torv_call_state_area, 0, static_cast<std::size_t>(torv_call_state_area_end - torv_call_state_area));
  std::uint32_t base = addressOf(torv_call_state_area);
  torv_runtime_state.callStateBase = base;
  torv_runtime_state.callStateLimit = addressOf(torv_call_state_area_end);
  // The bottom pseudo-record's registers start one word in; the top is past them.
  torv_runtime_state.callStateCurrent = base + L::kCallStateBottom;
  torv_runtime_state.callStateTop = base + L::kCallStateBottom + L::kCallRecordRoots;
  torv_runtime_state.fullLimit = 0;
  torv_runtime_state.javaLimit = 0;
  torv_runtime_state.reserveCount = 0;
  torv_runtime_state.nativeArgs = 0;
  torv_runtime_state.hostStackTop = 0;
  torv_runtime_state.compactorRootCell = 0;
  torv_runtime_state.nativeSwitchRecord = 0;
  torv_runtime_state.nativeSwitchLimit = 0;
  torv_runtime_state.hostSavedSp = 0;
  torv_runtime_state.hostStackBase = 0;
}

port::VirtualMachine& javaMachine() {
  static JavaMachine machine;
  return machine;
}

}  // namespace torv::runtime

extern "C" {

std::int32_t Torv_StartVM(std::int32_t argumentCount, const char* const* argumentVector) {
  using namespace torv::runtime;
  installCrashReport();
  // A taken entry load of compiled code must fault, not read a word.
  TORV_ASSERT(addressZeroFaults());
  // A back edge's poll must fault once a switch is requested.
  TORV_ASSERT(preparePollPage());
  // Handler tables are matched with signed compares: all code and data stay below 2 GB.
  TORV_ASSERT(addressOf(torv_image_end) < 0x80000000u);
  if (argumentCount < 0 || (argumentCount > 0 && argumentVector == nullptr)) return -1;
  torv::runtime::clearImageStatics();
  resetRuntimeState();
  StartBlock block{};
  KRX_os_getHeapChunk(&block.heapBase, &block.heapSize);
  vmRun().heapBase = block.heapBase;
  TORV_ASSERT(block.heapSize <= 0x80000000u - block.heapBase);
  setHeapCode(block.heapBase, block.heapSize);
  block.argumentCount = static_cast<std::uint32_t>(argumentCount);
  block.argumentVector = addressOf(argumentVector);
  block.imageHeader = addressOf(torv_image);
  block.initializerList = addressOf(torv_image_initializers);
  block.methodNames = addressOf(torv_image_method_names);
  block.fieldNames = addressOf(torv_image_field_names);
  block.signatures = addressOf(torv_image_signatures);
  if (block.heapSize == 0 || torv_call_java(torv_java_Bootstrap_start, addressOf(&block), 0, 0, 0) != 0) {
    torv::platform::writeStandardError("torv: the Java heap could not be set up\n");
    return -1;
  }
  vmRun().javaStarted = true;
  return 0;
}

void Torv_StopVM() {
  using namespace torv::runtime;
  resetUpcallConsumer();
  resetEventQueues();
  runLevels().registerWaitObject(0);
  if (vmRun().javaStarted) {
    // No thread is left to switch to: a tick that came late must not ask for a switch.
    clearSwitchRequest();
    torv_call_java(torv_java_Bootstrap_stop, 0, 0, 0, 0);
    vmRun().javaStarted = false;
  }
  // The heap goes back to the port layer, ready for a restart.
  setHeapCode(0, 0);
  if (vmRun().heapBase != 0) KRX_os_releaseHeapChunk(vmRun().heapBase);
  vmRun().heapBase = 0;
  resetRuntimeState();
}

}  // extern "C"
