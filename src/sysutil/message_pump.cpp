#include "sysutil/message_pump.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace sysutil {

namespace detail {
namespace {

// Never destroyed: the thread waits on it until the process ends.
struct BlockingCallQueue {
  std::mutex mutex;
  std::condition_variable handedOver;
  std::deque<std::function<void()>> tasks;

  [[noreturn]] void serve() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex);
        handedOver.wait(lock, [this] { return !tasks.empty(); });
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      task();
    }
  }
};

BlockingCallQueue& blockingCallQueue() {
  static BlockingCallQueue* const queue = [] {
    auto* made = new BlockingCallQueue;
    std::thread([made] { made->serve(); }).detach();
    return made;
  }();
  return *queue;
}

}  // namespace

void runOnBlockingCallThread(std::function<void()> task) {
  BlockingCallQueue& queue = blockingCallQueue();
  {
    const std::lock_guard lock(queue.mutex);
    queue.tasks.push_back(std::move(task));
  }
  queue.handedOver.notify_one();
}

}  // namespace detail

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
