// The VM main loop's step while no VM runs: native tasks still run and
// bound the wait, and nothing starts before the host asks for a level.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/natives/wait_objects.h"
#include "core/runtime/java_machine.h"

namespace {

struct Host final : torv::port::RunLevelHost {
  int reports = 0;
  int runLevelReported(bool, int, int, int) override { return ++reports, 0; }
};

std::int32_t countRun(AsyncTask*, void* runs) {
  ++*static_cast<int*>(runs);
  return 1;  // done: the task leaves the list
}

std::int32_t stayLinked(AsyncTask*, void*) { return 0; }

TEST(VmStep, NativeTasksRunWhileTheVmIsStopped) {
  Host host;
  torv::port::VirtualMachine& vm = torv::runtime::javaMachine();
  std::vector<std::string> none;
  vm.initRunLevels(none, host);  // the host level stays 0: no VM start

  AsyncTask signalled{};
  int runs = 0;
  signalAsyncCall(addAsyncTask(&signalled, countRun, &runs));
  EXPECT_EQ(torv::port::kWaitUntilWoken, vm.step(torv::port::kStepBudgetMillis));
  EXPECT_EQ(1, runs);
  EXPECT_EQ(torv::port::kWaitUntilWoken, vm.step(torv::port::kStepBudgetMillis));
  EXPECT_EQ(1, runs) << "a finished task is not run again";

  AsyncTask timed{};
  addAsyncTask(&timed, stayLinked, nullptr)->timeoutMs = 40;
  std::int32_t wait = vm.step(torv::port::kStepBudgetMillis);
  EXPECT_GT(wait, 0);
  EXPECT_LE(wait, 40) << "a task's deadline bounds the wait of a stopped VM";
  removeAsyncTask(&timed);
  EXPECT_EQ(0, host.reports) << "no level was announced or committed";
}

}  // namespace
