#include "sysutil/clock.h"

#include <gtest/gtest.h>

#include "sysutil/message_pump.h"

namespace {

using namespace std::chrono_literals;

TEST(VirtualClock, SleepingMovesTimeOfDayAcrossMidnightAndMonthEnd) {
  sysutil::VirtualClock clock({2026, 12, 31, 23, 59, 50});
  clock.sleepFor(20s);
  const auto now = clock.localNow();
  EXPECT_EQ(now.timeText(), "00:00:10");
  EXPECT_EQ(now.dateText(), "01/01/2027");
}

TEST(VirtualClock, MonotonicTimeFollowsTheWaits) {
  sysutil::VirtualClock clock;
  const auto start = clock.monotonicNow();
  clock.sleepFor(1500ms);
  EXPECT_EQ(clock.monotonicNow() - start, 1500ms);
}

TEST(WaitProcessingMessages, ProcessesMessagesThroughoutAWaitOnVirtualTime) {
  sysutil::VirtualClock clock;
  int calls = 0;
  sysutil::waitProcessingMessages(clock, 500ms, [&] { ++calls; });
  EXPECT_EQ(clock.elapsed(), 500ms);
  EXPECT_GE(calls, 50);  // one call a 10 ms slice, and one at the end
}

TEST(WaitProcessingMessages, ZeroWaitStillProcessesOnce) {
  sysutil::VirtualClock clock;
  int calls = 0;
  sysutil::waitProcessingMessages(clock, 0ms, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(clock.elapsed(), 0ms);
}

}  // namespace
