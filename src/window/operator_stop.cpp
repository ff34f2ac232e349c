#include "window/operator_stop.h"

#include "window/message_boxes.h"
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

void announceStoppedByOperator(const RunWindow& run, const char* notice) {
  showStoppedByOperator(run.controls);
  run.step.AtualizaTempoCorrido();
  run.view.bringToFront();
  run.step.pump.processMessages();
  if (!run.fields.JaMostrou) {
    run.fields.JaMostrou = true;
    run.view.showMessage(noticeBox(notice));
  }
  run.controls.PnGridAndamento.enabled = true;
}

}  // namespace window
