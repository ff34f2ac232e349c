// One clock for the whole updater: time of day (journal rows, elapsed time,
// file names), monotonic time (transfer watchdog) and every fixed wait.
// Tests run on VirtualClock, so a run full of 500 ms waits costs nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace sysutil {

// A local calendar date and time of day, as the operator's clock shows it.
struct LocalDateTime {
  int year = 2000;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59

  // "HH:MM:SS", the long time format the journal and its files use.
  std::string timeText() const;
  // "DD/MM/YYYY", the short date format the program uses on Linux.
  std::string dateText() const;
};

class Clock {
 public:
  virtual ~Clock() = default;

  virtual LocalDateTime localNow() const = 0;
  virtual std::chrono::steady_clock::time_point monotonicNow() const = 0;
  // Blocks for the given time (a virtual clock only moves its hands).
  virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

class SystemClock final : public Clock {
 public:
  LocalDateTime localNow() const override;
  std::chrono::steady_clock::time_point monotonicNow() const override;
  void sleepFor(std::chrono::milliseconds duration) override;
};

// Time that moves only when told to: sleeping advances it at once.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(LocalDateTime start = {2026, 12, 15, 10, 0, 0});

  LocalDateTime localNow() const override;
  std::chrono::steady_clock::time_point monotonicNow() const override;
  void sleepFor(std::chrono::milliseconds duration) override;

  void advance(std::chrono::milliseconds duration);
  std::chrono::milliseconds elapsed() const { return elapsed_; }

 private:
  std::int64_t startSeconds_;  // start as seconds of a proleptic UTC calendar
  std::chrono::milliseconds elapsed_{0};
};

}  // namespace sysutil
