#include "window/transfer_passes.h"

#include "window/window_state.h"

namespace window {

TransferPasses transferPasses(WindowState& state) {
  Fields& f = state.fields;
  return {f.ContadorGet, f.InicioDownload, f.LimiteTempoDownload, state.timers.TimerDownload, f.vCancelar};
}

}  // namespace window
