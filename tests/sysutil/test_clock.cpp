#include "sysutil/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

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

// The work blocks until the window has processed its messages a few times: it
// returns only because the window went on being served while it ran.
TEST(RunProcessingMessages, TheWindowIsServedWhileTheWorkBlocks) {
  std::promise<void> served;
  int calls = 0;
  const auto caller = std::this_thread::get_id();
  const auto [sawWindowServed, workThread] = sysutil::runProcessingMessages(
      [future = served.get_future()] {
        const bool seen = future.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        return std::pair{seen, std::this_thread::get_id()};
      },
      [&] {
        if (++calls == 3) served.set_value();
      },
      1ms);
  EXPECT_TRUE(sawWindowServed);
  EXPECT_GE(calls, 3);
  EXPECT_NE(workThread, caller);
}

TEST(RunProcessingMessages, TheWorksFailureComesBackToTheCaller) {
  std::atomic<bool> ran{false};
  EXPECT_THROW(sysutil::runProcessingMessages(
                   [&]() -> int {
                     ran = true;
                     throw std::runtime_error("the system refused");
                   },
                   [] {}),
               std::runtime_error);
  EXPECT_TRUE(ran);
}

// A handler that throws while the work still runs: the call leaves only once
// the work is over, so nothing of the call is gone under the work's feet. The
// work runs until the caller has caught the throw, which a call that waits for
// it never lets happen: the work then ends at its bound.
TEST(RunProcessingMessages, AFailingPumpLeavesOnlyOnceTheWorkIsOver) {
  std::atomic<bool> workOver{false};
  bool overWhenCaught = false;
  std::promise<void> caught;
  try {
    sysutil::runProcessingMessages(
        [&workOver, callerCaught = caught.get_future()] {
          static_cast<void>(callerCaught.wait_for(200ms));
          workOver = true;
        },
        [] { throw std::runtime_error("the window went away"); }, 1ms);
  } catch (const std::runtime_error&) {
    overWhenCaught = workOver;
    caught.set_value();
  }
  EXPECT_TRUE(overWhenCaught);
}

TEST(RunProcessingMessages, WithoutAWindowTheWorkRunsOnTheCallersThread) {
  const auto caller = std::this_thread::get_id();
  EXPECT_EQ(sysutil::runProcessingMessages([] { return std::this_thread::get_id(); }, {}), caller);
}

}  // namespace
