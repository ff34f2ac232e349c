// A timer of the window's model realised as a QTimer: runs while the model
// says enabled and a handler is connected, at the model's interval. A handler
// that lets messages through is not fired again until it has returned.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "window/timers.h"

namespace gui {

class ModelTimer final : public QObject {
  Q_OBJECT

 public:
  ModelTimer(const window::Timer& timer, QObject* parent);

  // The window's handler for this timer; none leaves the timer idle.
  void setHandler(std::function<void()> handler);

  // Starts, stops or re-times the QTimer as the model now says.
  void sync();
  bool running() const { return qtimer_.isActive(); }

  // While held, a tick that falls due runs no handler; it is remembered and
  // served once, by the event loop, after the hold ends.
  void hold(bool held);

 private:
  void fire();
  void servePendingTick();

  const window::Timer& timer_;
  QTimer qtimer_;
  std::function<void()> handler_;
  bool held_ = false;
  bool tickDue_ = false;
  bool fireQueued_ = false;
};

}  // namespace gui
