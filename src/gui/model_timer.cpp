#include "gui/model_timer.h"

namespace gui {

ModelTimer::ModelTimer(const window::Timer& timer, QObject* parent) : QObject(parent), timer_(timer) {
  // The model's intervals go down to 1 ms; a coarse timer would stretch them.
  qtimer_.setTimerType(Qt::PreciseTimer);
  connect(&qtimer_, &QTimer::timeout, this, &ModelTimer::fire);
}

void ModelTimer::setHandler(std::function<void()> handler) {
  handler_ = std::move(handler);
  sync();
}

void ModelTimer::sync() {
  const bool shouldRun = timer_.enabled && handler_;
  if (!shouldRun) {
    qtimer_.stop();
    return;
  }
  if (qtimer_.interval() != timer_.intervalMs) {
    qtimer_.start(timer_.intervalMs);
  } else if (!qtimer_.isActive()) {
    qtimer_.start();
  }
}

void ModelTimer::hold(bool held) {
  held_ = held;
  if (held_ || !tickDue_ || fireQueued_) return;
  fireQueued_ = true;
  QMetaObject::invokeMethod(this, &ModelTimer::servePendingTick, Qt::QueuedConnection);
}

void ModelTimer::servePendingTick() {
  fireQueued_ = false;
  // Held again meanwhile: the release queues it anew. Served by a regular tick already: nothing left.
  if (held_ || !tickDue_) return;
  // The tick kept through the hold stands for the next one: the interval starts again from here.
  if (qtimer_.isActive()) qtimer_.start();
  fire();
}

void ModelTimer::fire() {
  if (held_) {
    tickDue_ = true;
    return;
  }
  tickDue_ = false;
  // The handler may switch this very timer off (a one-shot) or change its interval.
  if (timer_.enabled && handler_) handler_();
  sync();
}

}  // namespace gui
