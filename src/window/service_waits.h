// The service waits of one step: while a service takes its time the window
// repaints with the operator's input held under the hourglass; the input comes
// back when the step's waits are over.
#pragma once

#include <functional>

#include "sysutil/services.h"
#include "window/hourglass.h"
#include "window/installation_settings.h"
#include "window/view.h"

namespace window {

class WindowState;

// A wait the window sits through with the operator's input queued: one slice
// of it (the acting controls greyed out, the elapsed time counting on, the
// window repainted), and its end, when the controls come back as they were.
struct HeldInput {
  std::function<void()> whileInputHeld;
  std::function<void()> endInputHold;
};

HeldInput heldInput(WindowState& state);

class ServiceWaits {
 public:
  ServiceWaits(View& view, const InstallationSettings& settings, HeldInput input);
  ~ServiceWaits() { input_.endInputHold(); }
  ServiceWaits(const ServiceWaits&) = delete;
  ServiceWaits& operator=(const ServiceWaits&) = delete;

  const sysutil::ServiceSettings& settings() const { return settings_; }

 private:
  HeldInput input_;
  Hourglass hourglass_;
  sysutil::ServiceSettings settings_;
};

}  // namespace window
