#include "window/run_window.h"

#include "window/message_boxes.h"
#include "window/window_state.h"

namespace window {

RunWindow runWindow(WindowState& state) { return {stepContext(state), state.controls, state.fields, state.view}; }

void tellStop(const RunWindow& window, const std::string& text) {
  window.step.mErros.addEntry(text);
  window.view.showMessage(errorBox(text));
}

void stopWithError(const RunWindow& window, const std::string& text) {
  tellStop(window, text);
  window.controls.PnGridAndamento.enabled = true;
}

}  // namespace window
