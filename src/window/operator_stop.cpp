#include "window/operator_stop.h"

#include "window/operator_stop_texts.h"

namespace window {

void showStoppedByOperator(Controls& controls) {
  controls.BarraAtual.position = 0;
  controls.LbGeral.caption = operator_stop_texts::kCancelledByOperator;
  controls.BtnCancelar.enabled = false;
  controls.BtnAtualizar.enabled = true;
  controls.BtnFechar.enabled = true;
  controls.BtnSalvar.enabled = true;
}

void announceStoppedByOperator(WindowState& state, const char* notice) {
  showStoppedByOperator(state.controls);
  state.AtualizaTempoCorrido();
  state.view.bringToFront();
  state.processMessages();
  if (!state.fields.JaMostrou) {
    state.fields.JaMostrou = true;
    state.show(noticeBox(notice));
  }
  state.controls.PnGridAndamento.enabled = true;
}

}  // namespace window
