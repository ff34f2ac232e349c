// What the updater does while a statement waits on the server: the window
// repaints between short slices of the wait instead of freezing for a long
// ALTER TABLE, and is told once the statement that made it wait is done.
#pragma once

#include <chrono>
#include <functional>

namespace db {

struct ServerWait {
  // Between slices of at most `slice`; must not throw.
  std::function<void()> whileWaiting;
  // Once a call that had to wait has its answer; must not throw.
  std::function<void()> afterWaiting;
  std::chrono::milliseconds slice{20};
};

}  // namespace db
