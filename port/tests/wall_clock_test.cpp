// The wall clock over a scripted tick counter and system time.
#include <gtest/gtest.h>

#include "port/wall_clock.h"

namespace {

struct Device {
  std::uint32_t tick = 0;
  std::int64_t system = 1'200'000'000'000;
  int systemReads = 0;
  torv::port::WallClock clock{[this] { return tick; }, [this] {
                                systemReads++;
                                return std::optional<std::int64_t>(system);
                              }};
  void advance(std::uint32_t ms) {
    tick += ms;
    system += ms;
  }
};

TEST(WallClock, FollowsTheTickCounterBetweenSynchronisations) {
  Device d;
  d.tick = 5000;
  EXPECT_EQ(d.system, d.clock.nowMillis());
  EXPECT_EQ(1, d.systemReads);
  d.tick += 400;  // the system time lags a little: the ticks rule
  EXPECT_EQ(1'200'000'000'400, d.clock.nowMillis());
  EXPECT_EQ(1, d.systemReads);  // less than a second: no system call
  d.tick += 800;
  d.system += 500;
  EXPECT_EQ(1'200'000'001'200, d.clock.nowMillis());  // within 2 s: kept
  EXPECT_EQ(2, d.systemReads);
}

TEST(WallClock, ContinuesWithoutAJumpWhenTheCounterWraps) {
  Device d;
  d.tick = 0xFFFFFF00u;
  std::int64_t start = d.clock.nowMillis();
  d.advance(0x200);  // the counter wraps to 0x100
  EXPECT_EQ(start + 0x200, d.clock.nowMillis());
  d.advance(300);
  EXPECT_EQ(start + 0x200 + 300, d.clock.nowMillis());
}

TEST(WallClock, ASetSystemTimeShowsWithinASecond) {
  Device d;
  std::int64_t start = d.clock.nowMillis();
  d.system += 60'000;  // the user sets the clock a minute ahead
  d.tick += 10;
  EXPECT_EQ(start + 10, d.clock.nowMillis());
  d.advance(1000);
  EXPECT_EQ(start + 61'000, d.clock.nowMillis());
  d.system -= 3000;
  d.advance(1000);
  EXPECT_EQ(start + 59'000, d.clock.nowMillis());
}

TEST(WallClock, MovesTheBaseAfterHalfTheCounterRange) {
  Device d;
  std::int64_t start = d.clock.nowMillis();
  d.tick += 0x80000010u;  // more than 2^31 ms later the signed difference is negative
  d.system += 0x80000010u;
  EXPECT_EQ(start + 0x80000010u, d.clock.nowMillis());
}

}  // namespace
