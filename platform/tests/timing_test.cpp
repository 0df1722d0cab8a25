// Events, the one-shot timer, the clocks and thread priorities.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/clock.h"
#include "platform/event.h"
#include "platform/one_shot_timer.h"
#include "platform/thread.h"

namespace {

using torv::platform::Event;
using namespace std::chrono_literals;

TEST(Event, AutomaticResetReleasesOneWait) {
  Event event(Event::Reset::Automatic);
  EXPECT_FALSE(event.wait(0));
  event.set();
  EXPECT_TRUE(event.wait(0));
  EXPECT_FALSE(event.wait(0));
}

TEST(Event, ManualResetStaysSignalled) {
  Event event(Event::Reset::Manual);
  event.set();
  EXPECT_TRUE(event.wait(0));
  EXPECT_TRUE(event.wait(0));
  event.reset();
  EXPECT_FALSE(event.wait(1));
}

// A time-out beyond 0x7FFFFFFF ms means no limit; it must not wrap round to
// a short one.
TEST(Event, LongWaitsDoNotWrap) {
  for (std::int64_t millis : {std::int64_t{0x7FFFFFFF}, std::int64_t{0x100000005}, std::int64_t{-1}}) {
    Event event(Event::Reset::Automatic);
    torv::platform::Thread setter(64 * 1024, [&] {
      std::this_thread::sleep_for(30ms);
      event.set();
    });
    EXPECT_TRUE(event.wait(millis)) << millis;
  }
}

TEST(OneShotTimer, FiresOnceAfterItsDelay) {
  std::atomic<int> fired{0};
  Event expired(Event::Reset::Automatic);
  torv::platform::OneShotTimer timer([&] {
    fired++;
    expired.set();
  });
  auto start = std::chrono::steady_clock::now();
  timer.arm(10);
  ASSERT_TRUE(expired.wait(5000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 10ms);
  EXPECT_FALSE(expired.wait(40));  // one shot: nothing more unless armed again
  EXPECT_EQ(1, fired.load());
  timer.arm(0);
  ASSERT_TRUE(expired.wait(5000));
  EXPECT_EQ(2, fired.load());
}

TEST(OneShotTimer, CancelAndHugeDelaysDoNotFire) {
  std::atomic<int> fired{0};
  torv::platform::OneShotTimer timer([&] { fired++; });
  timer.arm(20);
  timer.cancel();
  timer.arm(std::int64_t{1} << 40);  // clamped to 0x7FFFFFFF ms, not wrapped to a short delay
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(0, fired.load());
}

TEST(Clock, TickCounterAdvancesAndSystemTimeIsToday) {
  std::uint32_t before = torv::platform::tickCountMillis();
  std::this_thread::sleep_for(20ms);
  EXPECT_GE(torv::platform::tickCountMillis() - before, 20u);
  std::optional<std::int64_t> now = torv::platform::systemTimeMillis();
  ASSERT_TRUE(now);
  EXPECT_NEAR(static_cast<double>(std::time(nullptr)) * 1000, static_cast<double>(*now), 2000);
}

// Each level is one nice step from the process's normal value, on the
// calling thread only; a level off the scale changes nothing. Raising may
// be refused without the right to; then nothing changes either.
TEST(Thread, PriorityLevelsAreNiceStepsOfTheCallingThreadOnly) {
  int normal = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  struct Case {
    int level;
    bool onScale;
  };
  for (Case c : {Case{1, true}, Case{0, true}, Case{5, true}, Case{7, true}, Case{-1, false}, Case{8, false}}) {
    int before = 0, after = 0;
    bool set = false;
    torv::platform::Thread thread(64 * 1024, [&] {
      before = getpriority(PRIO_PROCESS, 0);
      set = torv::platform::setCurrentThreadPriority(c.level);
      after = getpriority(PRIO_PROCESS, 0);
    });
    thread.join();
    if (!c.onScale) EXPECT_FALSE(set) << c.level;
    if (set) {
      EXPECT_EQ(after, normal + c.level - 3) << c.level;
    } else {
      EXPECT_EQ(after, before) << c.level;
      EXPECT_TRUE(!c.onScale || c.level < 3) << "lowering is always allowed: " << c.level;
    }
  }
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())), normal) << "the process keeps its own";
}

}  // namespace
