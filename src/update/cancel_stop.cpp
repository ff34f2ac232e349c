#include "update/cancel_stop.h"

namespace update {

void cancelStop(window::WindowState& state) {
  auto& c = state.controls;
  c.BarraAtual.position = 0;
  c.LbGeral.caption = "Cancelado pelo Usuário";
  c.BtnCancelar.enabled = false;
  c.BtnAtualizar.enabled = true;
  c.BtnFechar.enabled = true;
  c.BtnSalvar.enabled = true;
  c.BtnParar.visible = false;
  c.LbSize.caption = "0 %";
  state.AtualizaTempoCorrido();
  state.view.bringToFront();
  state.processMessages();
  if (!state.fields.JaMostrou) {
    state.fields.JaMostrou = true;
    state.show(window::noticeBox("CANCELADO pelo Usuário !"));
  }
  c.PnGridAndamento.enabled = true;
}

}  // namespace update
