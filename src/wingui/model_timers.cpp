#include "wingui/model_timers.h"

namespace wingui {
namespace {
// Timer numbers of the model's timers; the window's own timers use lower ones.
constexpr UINT_PTR kFirstTimerId = 100;
}  // namespace

ModelTimers::~ModelTimers() {
  for (const Running& timer : timers_) {
    if (timer.interval != 0) ::KillTimer(owner_, timer.id);
  }
}

void ModelTimers::connect(const window::Timer& timer, std::function<void()> handler) {
  timers_.push_back({&timer, std::move(handler), kFirstTimerId + timers_.size()});
  syncOne(timers_.back());
}

void ModelTimers::sync() {
  for (Running& timer : timers_) syncOne(timer);
}

void ModelTimers::syncOne(Running& timer) {
  const int wanted = timer.model->enabled && timer.handler ? timer.model->intervalMs : 0;
  if (wanted == timer.interval) return;
  if (wanted == 0) {
    ::KillTimer(owner_, timer.id);
  } else {
    // Setting it again starts the interval anew, as a re-timed timer does.
    ::SetTimer(owner_, timer.id, static_cast<UINT>(wanted), nullptr);
  }
  timer.interval = wanted;
}

bool ModelTimers::onTimer(UINT_PTR id) {
  for (Running& timer : timers_) {
    if (timer.id != id) continue;
    // The handler may switch this very timer off (a one-shot) or change its interval;
    // a tick left in the queue after it was switched off does nothing.
    if (timer.model->enabled && timer.handler) timer.handler();
    sync();
    return true;
  }
  return false;
}

}  // namespace wingui
