// Long work (a run, a transfer, an archiver run) lets the window process its
// pending messages between steps: timers fire, buttons act, the view repaints.
#pragma once

#include <chrono>
#include <functional>

#include "sysutil/clock.h"

namespace sysutil {

// Processes the window's pending messages once and returns.
using ProcessMessages = std::function<void()>;

// A fixed wait that keeps the window alive: processes messages and sleeps in
// slices of at most `slice` until `duration` has passed on `clock`.
void waitProcessingMessages(Clock& clock, std::chrono::milliseconds duration, const ProcessMessages& processMessages,
                            std::chrono::milliseconds slice = std::chrono::milliseconds(10));

}  // namespace sysutil
