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

// One blocking system call that would freeze the window for a noticeable time
// (a program's start, a service request, the first use of a system library):
// `work` runs on a thread of its own while the window processes its messages
// every `slice`; what it returns or throws comes back here once it has
// returned. `work` must touch nothing the window's handlers touch. Without
// `processMessages` it simply runs here.
template <typename Work>
std::invoke_result_t<Work> runProcessingMessages(Work work, const ProcessMessages& processMessages,
                                                 std::chrono::milliseconds slice = std::chrono::milliseconds(10)) {
  if (!processMessages) return work();
  auto done = std::async(std::launch::async, std::move(work));
  while (done.wait_for(slice) != std::future_status::ready) processMessages();
  return done.get();
}

}  // namespace sysutil
