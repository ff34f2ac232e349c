// The window as the phases of an update run drive it once the run is under
// way: a step's context, the controls, the public fields, and the screen for
// the message boxes, the hourglass and bringing the window to the front.
#pragma once

#include <string>

#include "window/controls.h"
#include "window/fields.h"
#include "window/step_context.h"
#include "window/view.h"

namespace window {

class WindowState;

struct RunWindow {
  StepContext step;
  Controls& controls;
  Fields& fields;
  View& view;
};

RunWindow runWindow(WindowState& state);

// A run stopping before it has touched the installation says why: in the run's
// error list and in an error box.
void tellStop(const RunWindow& window, const std::string& text);
// The same, with the selection grid usable again.
void stopWithError(const RunWindow& window, const std::string& text);

}  // namespace window
