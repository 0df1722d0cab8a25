/*
 * Drives a RunLevels object through its two callbacks and checks how host requests and VM
 * run-level reports meet. A Host records what the report and delivery callbacks receive, and the
 * tests compare those records with the calls' results. A transition is reported first with commit
 * false and then with commit true; a request made between the two waits for the second, except a
 * request for level 0.
 */
#include "core/natives/run_levels.h"

#include <gtest/gtest.h>

#include <vector>

namespace torv::natives {
namespace {

struct Report {
  bool commit;
  std::int32_t oldLevel, newLevel, argument, hostValue;
  bool operator==(const Report&) const = default;
};

struct Host {
  RunLevels levels;
  std::vector<Report> reports;
  std::vector<std::int32_t> posted, signalled;
  Host() {
    // Both callbacks capture this, so a Host has to stay at the address where it was constructed.
    levels.init(0, nullptr, [this](std::int32_t, bool commit, std::int32_t o, std::int32_t n, std::int32_t a,
                                   std::int32_t v) {
      reports.push_back({commit, o, n, a, v});
      // Answers 1 only for a committed move to level 0, so a test can tell this answer from the
      // usual 0.
      return commit && n == 0 ? 1 : 0;
    });
    levels.setDelivery([this](std::uint32_t, std::int32_t level, bool post) {
      signalled.push_back(level);
      if (post) posted.push_back(level);
    });
  }
  void move(std::int32_t from, std::int32_t to) {
    levels.reportVmRunLevel(0, false, from, to, 0);
    levels.reportVmRunLevel(0, true, from, to, 0);
  }
};

TEST(RunLevels, RequestsReachJavaAndReportsReachTheHost) {
  Host h;
  std::int32_t previous = -1;
  EXPECT_TRUE(h.levels.requestHostRunLevel(3, 7, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_TRUE(h.posted.empty());  // no wait object registered yet
  std::int32_t* hostLevel = h.levels.registerWaitObject(0x1000);
  EXPECT_EQ(*hostLevel, 3);
  EXPECT_EQ(h.signalled, std::vector<std::int32_t>{3});
  h.move(0, 1);
  // The 7 passed with the request comes back here as hostValue.
  EXPECT_EQ(h.reports.back(), (Report{true, 0, 1, 0, 7}));
  EXPECT_EQ(h.levels.committedLevel(), 1);
  EXPECT_EQ(h.levels.reportVmRunLevel(0, true, 1, 0, 2), 1);  // the host's answer comes back
}

TEST(RunLevels, RequestBetweenLevelsArrivesAtTheCommit) {
  Host h;
  h.levels.requestHostRunLevel(3, 0, nullptr);
  h.levels.registerWaitObject(0x1000);
  h.move(0, 1);
  h.levels.reportVmRunLevel(0, false, 1, 3, 0);  // announced, not yet committed
  EXPECT_FALSE(h.levels.requestHostRunLevel(2, 0, nullptr));
  EXPECT_FALSE(h.levels.requestHostRunLevel(1, 5, nullptr));  // the newest request wins
  // Registering the wait object did signal level 3, but with post false, so posted is still empty.
  EXPECT_TRUE(h.posted.empty());
  h.levels.reportVmRunLevel(0, true, 1, 3, 0);
  EXPECT_EQ(h.posted, std::vector<std::int32_t>{1});
  EXPECT_EQ(h.levels.hostLevel(), 1);
}

TEST(RunLevels, ExitGoesThroughAtOnceAndIsNeverOverridden) {
  Host h;
  h.levels.requestHostRunLevel(3, 0, nullptr);
  h.levels.registerWaitObject(0x1000);
  h.levels.reportVmRunLevel(0, false, 0, 1, 0);  // between levels
  EXPECT_TRUE(h.levels.requestHostRunLevel(0, 0, nullptr));
  EXPECT_EQ(h.posted, std::vector<std::int32_t>{0});
  EXPECT_FALSE(h.levels.requestHostRunLevel(3, 0, nullptr));
  h.levels.reportVmRunLevel(0, true, 0, 1, 0);
  EXPECT_EQ(h.levels.hostLevel(), 0);
  // Neither the refused request for 3 nor the commit posts anything after the exit.
  EXPECT_EQ(h.posted, std::vector<std::int32_t>{0});
}

}  // namespace
}  // namespace torv::natives
