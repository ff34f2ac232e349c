#include "window/package_phase_context.h"

#include "window/window_state.h"

namespace window {

PackagePhaseContext packagePhaseContext(WindowState& state) {
  return {stepContext(state), state.controls.BtnCancelar, state.cdsArquivosAtualizar, state.fields, state.program};
}

}  // namespace window
