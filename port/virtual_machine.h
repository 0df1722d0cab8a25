// What the VM main loop asks of the virtual machine. The runtime core
// implements it; until it exists, javaUnavailable() stands in for it.
//
// Run levels: 0 is stopped; the host asks for 3 to run and for 0 to end.
// The Java side reports every run level it announces or commits to the
// RunLevelHost given to initRunLevels; when the VM ends, it commits level 0
// with the VM's exit code as the argument. The host answers that commit
// with 1 when it wants the scheduler to hand control back to it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace torv::port {

// A step result: wait on the wake-up event until something happens.
inline constexpr std::int32_t kWaitUntilWoken = 0x7FFFFFFF;
// The scheduler step's time budget in milliseconds.
inline constexpr std::int32_t kStepBudgetMillis = 50;

class RunLevelHost {
 public:
  virtual ~RunLevelHost() = default;
  virtual int runLevelReported(bool commit, int oldLevel, int newLevel, int argument) = 0;
};

class VirtualMachine {
 public:
  virtual ~VirtualMachine() = default;

  // Keeps the arguments for the next VM start and the host to report to.
  virtual void initRunLevels(std::span<const std::string> arguments, RunLevelHost& host) = 0;
  // Asks the Java side for a run level.
  virtual void requestHostRunLevel(int level) = 0;
  // One round: starts the VM when it is not running and the host level is
  // above 0, then runs Java for at most budgetMillis. A result above 0 is
  // the time until Java needs to run again (kWaitUntilWoken: until woken);
  // 0 or less means step again at once.
  virtual std::int32_t step(std::int32_t budgetMillis) = 0;
  // Called by the tick timer's thread: ask for a Java thread switch at the
  // next preemption point. Touches nothing but the switch-request word.
  virtual void requestThreadSwitch() = 0;
  // Hands a native event word to the Java event queue sink (VM thread).
  virtual void postNativeEvent(std::uint32_t sink, std::int32_t code) = 0;
  // Whether the sink holds no word its reader has not taken (any thread).
  virtual bool eventQueueEmpty(std::uint32_t) { return true; }
};

// The exit code of a VM that cannot run Java (it is not one of the codes
// that ask for a restart).
inline constexpr int kJavaUnavailableExitCode = 3;

// The stand-in of a build without a runtime core: its first step says that
// this build cannot run Java yet and ends with kJavaUnavailableExitCode.
VirtualMachine& javaUnavailable();

}  // namespace torv::port
