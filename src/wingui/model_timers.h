// The window's timers realised with SetTimer: each model timer runs on the
// owner window while it is enabled and has a handler, at its interval; a tick
// calls the handler. WM_TIMER comes only when the window takes its posted
// messages, so a wait that only repaints keeps the due tick for afterwards.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "window/timers.h"

namespace wingui {

class ModelTimers {
 public:
  explicit ModelTimers(HWND owner) : owner_(owner) {}
  ~ModelTimers();
  ModelTimers(const ModelTimers&) = delete;
  ModelTimers& operator=(const ModelTimers&) = delete;

  void connect(const window::Timer& timer, std::function<void()> handler);
  // Starts, stops or re-times each timer as the model says.
  void sync();
  // The owner's WM_TIMER: true when it was one of these timers.
  bool onTimer(UINT_PTR id);

 private:
  struct Running {
    const window::Timer* model;
    std::function<void()> handler;
    UINT_PTR id;
    int interval = 0;  // 0: not running
  };
  void syncOne(Running& timer);

  HWND owner_;
  std::vector<Running> timers_;
};

}  // namespace wingui
