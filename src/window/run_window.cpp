#include "window/run_window.h"

#include "window/window_state.h"

namespace window {

RunWindow runWindow(WindowState& state) { return {stepContext(state), state.controls, state.fields, state.view}; }

}  // namespace window
