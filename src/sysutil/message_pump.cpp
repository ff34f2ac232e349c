#include "sysutil/message_pump.h"

#include <algorithm>

namespace sysutil {

void waitProcessingMessages(Clock& clock, std::chrono::milliseconds duration, const ProcessMessages& processMessages,
                            std::chrono::milliseconds slice) {
  const auto deadline = clock.monotonicNow() + duration;
  if (slice.count() <= 0) slice = std::chrono::milliseconds(1);
  for (;;) {
    if (processMessages) processMessages();
    const auto now = clock.monotonicNow();
    if (now >= deadline) return;
    clock.sleepFor(std::min(slice, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
  }
}

}  // namespace sysutil
