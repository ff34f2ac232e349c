// Long work (a run, a transfer, an archiver run) lets the window process its
// pending messages between steps: timers fire, buttons act, the view repaints.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <type_traits>
#include <utility>

#include "sysutil/clock.h"

namespace sysutil {

// Processes the window's pending messages once and returns.
using ProcessMessages = std::function<void()>;

// A fixed wait that keeps the window alive: processes messages and sleeps in
// slices of at most `slice` until `duration` has passed on `clock`.
void waitProcessingMessages(Clock& clock, std::chrono::milliseconds duration, const ProcessMessages& processMessages,
                            std::chrono::milliseconds slice = std::chrono::milliseconds(10));

namespace detail {
// Hands `task` to the one thread kept for blocking calls, started on first use
// (starting a thread for each call costs Windows a noticeable time itself).
// Tasks run one after the other, in the order they were handed over.
void runOnBlockingCallThread(std::function<void()> task);
}  // namespace detail

// One blocking system call that would freeze the window for a noticeable time
// (a program's start, a service request, the first use of a system library):
// `work` runs on the thread kept for such calls while the window processes its
// messages every `slice`; what it returns or throws comes back here once it
// has returned. `work` must touch nothing the window's handlers touch. Without
// `processMessages` it simply runs here.
template <typename Work>
std::invoke_result_t<Work> runProcessingMessages(Work work, const ProcessMessages& processMessages,
                                                 std::chrono::milliseconds slice = std::chrono::milliseconds(10)) {
  if (!processMessages) return work();
  std::packaged_task<std::invoke_result_t<Work>()> task(std::move(work));
  auto done = task.get_future();
  detail::runOnBlockingCallThread([&task] { task(); });
  try {
    while (done.wait_for(slice) != std::future_status::ready) processMessages();
  } catch (...) {
    done.wait();  // the task lives here: it must have run before this frame goes
    throw;
  }
  return done.get();
}

}  // namespace sysutil
