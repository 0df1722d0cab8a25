// The VM main loop on the VM thread: start the port's services, then
// alternate one scheduler step with a wait on the wake-up event until Java
// ends, restarting the VM when Java asks for it. Also the services that
// other threads and the scheduler use: wake-up, event posting, the tick.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>

#include "platform/event.h"
#include "platform/one_shot_timer.h"
#include "port/virtual_machine.h"

namespace torv::port {

// Services of other parts of the system, called in this order. None exists
// yet; an empty hook is skipped.
struct MainLoopHooks {
  std::function<void()> initFilePort;
  std::function<void()> startUiThread;  // returns once its windows exist (at most 10 s)
  std::function<void()> loadPushRegistry;
  std::function<void()> initGraphics3d;
  std::function<void()> listenPushEntries;   // before every VM run
  std::function<void()> tidyPushRegistry;    // after every VM run
  std::function<void()> closeMessagingPorts; // after every VM run
  std::function<void()> freePushRegistry;
  std::function<void()> stopUiThread;
  std::function<void()> shutdownMediaPlayers;
  std::function<void()> shutdownGraphics3d;
  std::function<void()> closeFilePort;
};

class MainLoop final : public RunLevelHost {
 public:
  // The exit codes with which Java asks to be started again.
  static bool isRestartCode(int exitCode) { return exitCode == 1 || exitCode == 2 || exitCode == 5; }
  static bool namesProgram(std::span<const std::string> arguments);

  explicit MainLoop(VirtualMachine& vm, MainLoopHooks hooks = {});

  // Runs until Java ends without asking for a restart; the VM's exit code.
  int run(std::span<const std::string> arguments);

  // Any thread.
  void wakeUp() { wakeUp_.set(); }
  void postEvent(std::int32_t code);  // -1 asks the VM to exit
  void requestExit();
  void setPaused(bool paused);        // the window is inactive: run no steps
  bool paused() const { return paused_.load(std::memory_order_relaxed); }
  void requestHostRunLevel(int level) { vm_.requestHostRunLevel(level); }
  // Waits until every event word posted so far has been taken from the sink
  // and the loop has then waited with nothing to run (or waits so now);
  // false when the deadline passes first.
  bool waitUntilSettled(std::chrono::steady_clock::time_point deadline);
  // VM thread.
  void waitForWakeUp(std::int32_t millis) { wakeUp_.wait(millis); }
  void registerEventSink(std::uint32_t sink) { eventSink_.store(sink, std::memory_order_relaxed); }
  void unregisterEventSink() { eventSink_.store(0, std::memory_order_relaxed); }
  void setTickPeriodMicros(std::int32_t micros);
  void armTick() { tick_.arm(tickPeriodMillis_); }

  int runLevelReported(bool commit, int oldLevel, int newLevel, int argument) override;

 private:
  VirtualMachine& vm_;
  MainLoopHooks hooks_;
  platform::Event wakeUp_{platform::Event::Reset::Automatic};  // "torvwakeup"
  // Plain flags written by one thread and read by another; the wake-up
  // event orders them.
  std::atomic<bool> exitRequested_{false}, loopFinished_{false}, restart_{false}, paused_{false};
  std::atomic<bool> vmRunning_{false};  // read by the tick thread
  std::atomic<std::uint32_t> eventSink_{0};
  std::int32_t tickPeriodMillis_ = 10;
  int exitCode_ = 0;
  // Whether the loop waits with nothing to run, and how many such waits began.
  std::mutex idleMutex_;
  std::condition_variable idleChanged_;
  bool idle_ = false;
  std::uint64_t idleWaits_ = 0;
  void idleWait(std::int32_t millis);
  platform::OneShotTimer tick_;  // last: its thread uses the members above
};

}  // namespace torv::port
