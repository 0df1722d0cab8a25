// The whole process start on a scratch device: options, memory check,
// single instance, the VM thread and main loop, and the exit status.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/event.h"
#include "platform/single_instance.h"
#include "tests/support/scratch_dir.h"
#include "port/command_state.h"
#include "port/heap_chunk.h"
#include "port/os_services.h"
#include "port/process_start.h"

namespace {

using namespace torv::port;
using Args = std::vector<std::string>;
using namespace std::chrono_literals;

// A virtual machine that ends each run with the next scripted exit code,
// recording what the main loop handed it.
class ScriptedVm final : public VirtualMachine {
 public:
  static constexpr int kUntilStopped = INT32_MIN;  // run until stop or exit request, then end with 0
  std::vector<int> exitCodes;            // one per run
  std::function<void()> duringRun;       // called at the first step of each run
  std::vector<Args> runArguments;
  // Atomic because a test may set it from its own thread while step reads it on another.
  std::atomic<bool> stop{false};
  std::atomic<int> switches{0};
  std::vector<std::int32_t> events;
  std::atomic<int> hostLevel{0};

  void initRunLevels(std::span<const std::string> arguments, RunLevelHost& host) override {
    // The number of recorded argument lists doubles as the run counter, and step uses size() - 1
    // as its index. initRunLevels must therefore come before the first step.
    runArguments.emplace_back(arguments.begin(), arguments.end());
    host_ = &host;
    // Cleared for each run so that duringRun is called again after a restart.
    started_ = false;
  }
  void requestHostRunLevel(int level) override { hostLevel = level; }
  std::int32_t step(std::int32_t) override {
    if (!started_) {
      started_ = true;
      if (duringRun) duringRun();
    }
    std::size_t run = runArguments.size() - 1;
    // A run beyond the scripted codes ends with 0, so a surplus restart ends quietly and shows up
    // in the size of runArguments.
    int code = run < exitCodes.size() ? exitCodes[run] : 0;
    if (code == kUntilStopped) {
      // The level starts at 0 and would end the run at once, so this relies on the main loop
      // asking for a nonzero level before the first step.
      if (!stop && hostLevel != 0) return 5;  // keep running, look again in 5 ms
      code = 0;
    }
    host_->runLevelReported(false, 1, 0, code);
    host_->runLevelReported(true, 1, 0, code);
    return kWaitUntilWoken;
  }
  void requestThreadSwitch() override { switches++; }
  void postNativeEvent(std::uint32_t, std::int32_t code) override { events.push_back(code); }

 private:
  RunLevelHost* host_ = nullptr;
  bool started_ = false;
};

struct Device {
  torv::testing::ScratchDir dir;
  // Members are initialised in the order of their declaration, and makeRoot uses dir, so dir has
  // to stay above root.
  torv::platform::DeviceRoot root = makeRoot();
  PropertyStore properties;
  // Guards requests, which the callback may extend from a thread other than the test's.
  std::mutex mutex;
  std::vector<std::optional<std::string>> requests;

  torv::platform::DeviceRoot makeRoot() {
    std::string error;
    return *torv::platform::DeviceRoot::at(dir.path().string(), error);
  }
  // The callback captures this, so the Device must outlive the services. The default memory is 64
  // MiB, well above the heaps these tests ask for.
  ProcessServices services(VirtualMachine& vm, std::uint64_t memory = 64u << 20) {
    return ProcessServices{
        .root = root,
        .properties = properties,
        .vm = vm,
        .availableMemory = [memory] { return std::optional<std::uint64_t>(memory); },
        .requestReceived =
            [this](std::optional<std::string> url) {
              std::lock_guard lock(mutex);
              requests.push_back(std::move(url));
            },
        .rotateDisplay = {},
        .loopHooks = {},
        .forwardRetryMillis = 0,
    };
  }
  int run(VirtualMachine& vm, Args argv, std::uint64_t memory = 64u << 20) {
    ProcessServices s = services(vm, memory);
    // Puts the program's name in front, so tests list the options alone. It also takes one of the
    // entries that the option limit counts.
    argv.insert(argv.begin(), "torv");
    return runProcess(std::move(argv), s);
  }
};

TEST(Process, WithoutARuntimeCoreItSaysSoAndFails) {
  Device device;
  ::testing::internal::CaptureStderr();
  int status = device.run(javaUnavailable(), {"-manage"});
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(kJavaUnavailableExitCode, status);
  EXPECT_NE(std::string::npos, err.find("this build cannot run Java yet")) << err;
}

TEST(Process, StatusIsTheVmExitCodeAndRestartsPassNoArguments) {
  Device device;
  ScriptedVm vm;
  // 2, 5 and 1 each lead to another run, while 7 ends the process and becomes its status.
  vm.exitCodes = {2, 5, 1, 7};
  EXPECT_EQ(7, device.run(vm, {"-heapsize", "512K", "-manage", "-Dx=y", "-run", "A"}));
  ASSERT_EQ(4u, vm.runArguments.size());
  // "-heapsize" with its value and "-Dx=y" are used up by the process itself, and the other
  // arguments keep their order.
  EXPECT_EQ((Args{"-manage", "-run", "A"}), vm.runArguments[0]);
  EXPECT_EQ(Args{}, vm.runArguments[3]);
  EXPECT_STREQ("y", device.properties.get("x"));

  ScriptedVm ends;
  ends.exitCodes = {0};
  EXPECT_EQ(0, device.run(ends, {}));
}

TEST(Process, TheCommandStateOutlivesAVmRestart) {
  Device device;
  ScriptedVm vm;
  vm.exitCodes = {1, 0};
  std::vector<std::uint8_t> state(6000, 0x5A), seen;
  int run = 0;
  vm.duringRun = [&] {
    // The first run stores the state and ends with 1, which restarts the VM. The second run finds
    // the state and ends with 0.
    if (run++ == 0) {
      EXPECT_TRUE(keepCommandState(state.data(), 6000));
      return;
    }
    KeptCommandState kept = keptCommandState();
    // kept holds a pointer and a count, not the bytes, so they are copied before the state is
    // cleared.
    seen.assign(kept.bytes, kept.bytes + kept.count);
    clearCommandState();
  };
  EXPECT_EQ(0, device.run(vm, {"-manage"}));
  EXPECT_EQ(2, run);
  EXPECT_EQ(state, seen);
}

TEST(Process, HeapSizeSizesTheHeap) {
  // "512K" is 512 * 1024 = 524288. "100" is below the smallest heap and is raised to 307200. The
  // empty string stands for no option at all and gives the default of 4194304.
  for (auto [option, size] : {std::pair<const char*, std::uint32_t>{"512K", 524288}, {"100", 307200}, {"", 4194304}}) {
    Device device;
    ScriptedVm vm;
    vm.exitCodes = {0};
    std::vector<HeapChunk::Grant> grants;
    vm.duringRun = [&] {
      HeapChunk::Grant g{};
      KRX_os_getHeapChunk(&g.base, &g.size);
      grants.push_back(g);
      // g still holds the first grant here, so a size of 0 afterwards shows that the call
      // overwrites it when the heap is already out.
      KRX_os_getHeapChunk(&g.base, &g.size);
      grants.push_back(g);
      KRX_os_releaseHeapChunk(grants[0].base);
      KRX_os_getHeapChunk(&g.base, &g.size);
      grants.push_back(g);
      // The memory is really there.
      std::memset(reinterpret_cast<void*>(static_cast<std::uintptr_t>(grants[0].base)), 0xA5, grants[0].size);
    };
    Args argv = *option ? Args{"-heapsize", option} : Args{};
    ASSERT_EQ(0, device.run(vm, argv));
    ASSERT_EQ(3u, grants.size());
    // The base is a fixed 32-bit address, which is why the write above has to widen it before
    // making it a pointer.
    EXPECT_EQ(kHeapAddress, grants[0].base);
    EXPECT_EQ(size, grants[0].size) << option;
    EXPECT_EQ(0u, grants[1].size);  // handed out already
    EXPECT_EQ(size, grants[2].size);  // given back, handed out again
  }
}

TEST(Process, NotEnoughMemoryStartsNothing) {
  Device device;
  ScriptedVm vm;
  ::testing::internal::CaptureStdout();
  // The need is the heap plus 65536: 1048576 + 65536 = 1114112. Exactly that much is available and
  // still refused, so there must be more than the need.
  int status = device.run(vm, {"-heapsize", "1m"}, 1048576 + 65536);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(kStartFailedStatus, status);
  EXPECT_EQ("Memory not enough : avil 1114112, need 1114112\n", out);
  EXPECT_TRUE(vm.runArguments.empty());
}

TEST(Process, FirstBootPreinstallsTheWaitingSuites) {
  Device device;
  std::filesystem::create_directories(device.dir.path() / "Windows/JPreinstall");
  ScriptedVm vm;
  vm.exitCodes = {0};
  ASSERT_EQ(0, device.run(vm, {"-run", "ignored"}));
  // On a first boot the preinstall arguments replace the user's, so "-run ignored" does not reach
  // the VM.
  EXPECT_EQ((Args{"-preinstall", "\\Windows\\JPreinstall\\", "-manage"}), vm.runArguments[0]);

  // The presence of selector.utf marks a later boot, even when it is empty. The preinstall
  // directory is still there, so its existence alone does not repeat the preinstallation.
  device.dir.write("Windows/appdb/selector.utf", "");
  ScriptedVm later;
  later.exitCodes = {0};
  ASSERT_EQ(0, device.run(later, {"-run", "B"}));
  EXPECT_EQ((Args{"-run", "B"}), later.runArguments[0]);
}

TEST(Process, TwentyEntriesAtMost) {
  Device device;
  ScriptedVm vm;
  vm.exitCodes = {0};
  Args argv;
  // The program's name and 24 options make 25 entries. 20 are kept and 5 dropped, and without the
  // name the VM gets 19, ending with a19.
  for (int i = 1; i <= 24; i++) argv.push_back("a" + std::to_string(i));
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(0, device.run(vm, argv));
  EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("5 dropped"));
  ASSERT_EQ(19u, vm.runArguments[0].size());
  EXPECT_EQ("a19", vm.runArguments[0].back());
}

// Two instances in one process: the second hands its install URL to the
// first and ends with 0 without starting a runtime.
TEST(Process, SecondInstanceForwardsItsInstallUrl) {
  Device device;
  ScriptedVm first;
  first.exitCodes = {ScriptedVm::kUntilStopped};
  // Set from within the first VM's run, so the second instance starts when the first one already
  // holds the name.
  torv::platform::Event running(torv::platform::Event::Reset::Manual);
  first.duringRun = [&] { running.set(); };
  int firstStatus = -2;
  std::thread firstInstance([&] { firstStatus = device.run(first, {"-manage"}); });
  ASSERT_TRUE(running.wait(10000));

  ScriptedVm second;
  // Both runs use the same device root, from which the instance name is made, so the second finds
  // the first. The URL arrives with forward slashes and three of them after "file:".
  EXPECT_EQ(0, device.run(second, {"-ginstall", "file:\\Storage Card\\app.jad"}));
  // Without an install URL the request is still delivered, as an empty optional.
  EXPECT_EQ(0, device.run(second, {"-run", "X"}));
  EXPECT_TRUE(second.runArguments.empty());

  first.stop = true;
  // The join has to come before firstStatus is read, since the other thread writes it.
  firstInstance.join();
  EXPECT_EQ(0, firstStatus);
  std::lock_guard lock(device.mutex);
  ASSERT_EQ(2u, device.requests.size());
  EXPECT_EQ("file:///Storage Card/app.jad", device.requests[0]);
  EXPECT_EQ(std::nullopt, device.requests[1]);
}

// A holder of the instance name that never takes the request: the second
// instance reports the failure instead of claiming success.
TEST(Process, UndeliveredRequestFails) {
  Device device;
  std::string name = torv::platform::SingleInstance::nameFor(device.root);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // On Linux a leading zero byte puts the name in the abstract namespace. address{} has already
  // zeroed that byte, so the name is copied in after it.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  // Abstract names are told apart by their length, so it counts the zero byte and the name but no
  // terminator. Any other length would bind another name.
  ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&address),
                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())));
  ASSERT_EQ(0, listen(fd, 1));
  // The connection is accepted and closed without an answer, so connecting works but the request
  // is not confirmed.
  std::thread silent([fd] { close(accept(fd, nullptr, nullptr)); });
  ScriptedVm vm;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(kStartFailedStatus, device.run(vm, {"-ginstall", "http://x/a.jad"}));
  EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("not delivered"));
  // The thread uses fd in accept, so it must be done before fd is closed.
  silent.join();
  close(fd);
}

TEST(MainLoop, ExitRequestEndsTheRunWithoutARestart) {
  Device device;
  ScriptedVm vm;
  vm.exitCodes = {ScriptedVm::kUntilStopped};
  vm.duringRun = [&] {
    KRX_os_postEvent(41);  // no sink yet: nothing happens
    // The main loop has asked for level 3 by the first step. The exit request later brings it to
    // 0, which is what ends a kUntilStopped run.
    EXPECT_EQ(3, vm.hostLevel.load());
    KRX_os_registerEventSink(0x1234);
    KRX_os_postEvent(42);
    // -1 is the exit request. It is not passed on as an event, so 42 stays alone in events even
    // though a sink is registered.
    KRX_os_postEvent(-1);
  };
  EXPECT_EQ(0, device.run(vm, {}));
  EXPECT_EQ(std::vector<std::int32_t>{42}, vm.events);
  EXPECT_EQ(1u, vm.runArguments.size());
}

// A main window closed before Java takes events still ends the run.
TEST(MainLoop, ExitRequestNeedsNoSink) {
  Device device;
  ScriptedVm vm;
  vm.exitCodes = {ScriptedVm::kUntilStopped};
  vm.duringRun = [&] { KRX_os_postEvent(-1); };
  EXPECT_EQ(0, device.run(vm, {}));
  EXPECT_EQ(0, vm.hostLevel.load());
  EXPECT_TRUE(vm.events.empty());
}

TEST(MainLoop, ExitRequestWinsOverARestartCode) {
  ScriptedVm vm;
  MainLoop loop(vm);
  vm.exitCodes = {2, 0};
  // The request comes during a run that ends with 2, a code that otherwise restarts. The loop
  // returns that code and leaves the second scripted run unused.
  vm.duringRun = [&] { loop.requestExit(); };
  EXPECT_EQ(2, loop.run({}));
  EXPECT_EQ(1u, vm.runArguments.size());
}

TEST(MainLoop, TickRequestsOneSwitchPerArming) {
  ScriptedVm vm;
  MainLoop loop(vm);
  loop.armTick();  // the VM is not running yet: no switch
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(0, vm.switches.load());
  loop.setTickPeriodMicros(10000);
  loop.armTick();
  // Polls for up to 500 * 2 ms, about a second, so a slow machine does not fail a 10 ms tick.
  for (int i = 0; i < 500 && vm.switches == 0; i++) std::this_thread::sleep_for(2ms);
  EXPECT_EQ(1, vm.switches.load());
  // Three periods long, so a repeating timer would have raised the count.
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(1, vm.switches.load());  // one shot
}

TEST(FatalError, EndsTheProcessWithItsMessage) {
  // The call runs in a child process, so its exit with 70 does not end the tests. The text is
  // matched against the child's standard error.
  EXPECT_EXIT(KRX_os_fatalError("Uncaught exception"), ::testing::ExitedWithCode(70),
              "KRX_os_fatalError: Uncaught exception");
}

}  // namespace
