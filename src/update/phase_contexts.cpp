#include "update/phase_contexts.h"

#include "window/service_waits.h"
#include "window/step_context.h"

namespace update {

ClosingContext closingContext(window::WindowState& state) {
  return {window::stepContext(state), state.controls,           state.view,    state.cdsProgramasReAbrir,
          state.closingPhaseStarted,  window::heldInput(state), state.settings};
}

}  // namespace update
