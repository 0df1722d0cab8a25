#include "port/main_loop.h"

#include <algorithm>
#include <thread>

namespace torv::port {

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr int kRunLevelRunning = 3;
constexpr int kRunLevelStopped = 0;

void call(const std::function<void()>& hook) {
  if (hook) hook();
}
}  // namespace

MainLoop::MainLoop(VirtualMachine& vm, MainLoopHooks hooks)
    : vm_(vm), hooks_(std::move(hooks)), tick_([this] {
        if (vmRunning_.load(kRelaxed)) vm_.requestThreadSwitch();
      }) {}

int MainLoop::run(std::span<const std::string> arguments) {
  vmRunning_.store(false, kRelaxed);
  exitRequested_.store(false, kRelaxed);
  loopFinished_.store(false, kRelaxed);
  call(hooks_.initFilePort);
  call(hooks_.startUiThread);
  call(hooks_.loadPushRegistry);
  call(hooks_.initGraphics3d);
  for (;;) {
    call(hooks_.listenPushEntries);
    vm_.initRunLevels(arguments, *this);
    vm_.requestHostRunLevel(kRunLevelRunning);
    // A window closed while the services started asked for the end before
    // the run levels were set up: ask again.
    if (exitRequested_.load(kRelaxed)) vm_.requestHostRunLevel(kRunLevelStopped);
    while (!loopFinished_.load(kRelaxed)) {
      if (paused_.load(kRelaxed) && !exitRequested_.load(kRelaxed)) {
        idleWait(platform::kWaitForever);
        continue;
      }
      std::int32_t wait = vm_.step(kStepBudgetMillis);
      if (wait > 0) idleWait(wait);  // kWaitUntilWoken has no limit
    }
    loopFinished_.store(false, kRelaxed);
    call(hooks_.tidyPushRegistry);
    call(hooks_.closeMessagingPorts);
    if (exitRequested_.load(kRelaxed) || !restart_.load(kRelaxed) || namesProgram(arguments)) break;
    arguments = {};  // a restarted VM gets no arguments
  }
  tick_.cancel();
  vmRunning_.store(false, kRelaxed);
  call(hooks_.freePushRegistry);
  call(hooks_.stopUiThread);
  call(hooks_.shutdownMediaPlayers);
  call(hooks_.shutdownGraphics3d);
  call(hooks_.closeFilePort);
  return exitCode_;
}

// A command line whose first argument after the runtime's "-X" options is a
// class name runs that plain program instead of the application manager;
// its exit code is the program's own, never a manager's request for a
// restart (which would run without the arguments).
bool MainLoop::namesProgram(std::span<const std::string> arguments) {
  for (const std::string& argument : arguments) {
    if (argument.rfind("-X", 0) == 0) continue;
    return !argument.empty() && argument[0] != '-';
  }
  return false;
}

int MainLoop::runLevelReported(bool commit, int, int newLevel, int argument) {
  if (!commit || newLevel != kRunLevelStopped) return 0;
  exitCode_ = argument;
  restart_.store(isRestartCode(argument), kRelaxed);
  loopFinished_.store(true, kRelaxed);
  wakeUp_.set();
  return 1;
}

void MainLoop::postEvent(std::int32_t code) {
  // The exit request needs no sink: a window closed before Java took its
  // events must still end the run.
  if (code == -1) {
    requestExit();
    return;
  }
  std::uint32_t sink = eventSink_.load(kRelaxed);
  if (sink == 0) return;
  vm_.postNativeEvent(sink, code);
  wakeUp_.set();
}

void MainLoop::requestExit() {
  vm_.requestHostRunLevel(kRunLevelStopped);
  exitRequested_.store(true, kRelaxed);
  wakeUp_.set();
}

void MainLoop::setPaused(bool paused) {
  paused_.store(paused, kRelaxed);
  wakeUp_.set();
}

void MainLoop::idleWait(std::int32_t millis) {
  {
    std::lock_guard lock(idleMutex_);
    idle_ = true;
    idleWaits_++;
  }
  idleChanged_.notify_all();
  wakeUp_.wait(millis);
  std::lock_guard lock(idleMutex_);
  idle_ = false;
}

bool MainLoop::waitUntilSettled(std::chrono::steady_clock::time_point deadline) {
  constexpr auto kPoll = std::chrono::milliseconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    std::uint32_t sink = eventSink_.load(kRelaxed);
    if (sink != 0 && !vm_.eventQueueEmpty(sink)) {
      std::this_thread::sleep_for(kPoll);
      continue;
    }
    // Every word is taken: the loop must wait with nothing to run after that.
    std::unique_lock lock(idleMutex_);
    std::uint64_t seen = idleWaits_;
    if (idle_ || idleChanged_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + 10 * kPoll),
                                         [&] { return idleWaits_ != seen; })) {
      return true;
    }
  }
  return false;
}

void MainLoop::setTickPeriodMicros(std::int32_t micros) {
  tickPeriodMillis_ = std::max<std::int32_t>(1, micros / 1000);
  vmRunning_.store(true, kRelaxed);
}

}  // namespace torv::port
