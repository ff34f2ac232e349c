#include "window/input_hold.h"

namespace window {

void InputHold::hold() {
  if (held()) return;
  Controls& c = controls_;
  for (Control* control : {&c.BtnAtualizar, &c.BtnCancelar, &c.BtnFechar, &c.BtnSalvar, &c.BtnParar,
                           &c.RbBuscaServidorZoz, &c.RbBuscaUnidadeLocal, &c.RbHttp, &c.RbFtp, &c.CbRodaScripts,
                           &c.RbTodos, &c.RbSelecionar}) {
    saved_.emplace_back(control, control->enabled);
    control->enabled = false;
  }
}

void InputHold::release() {
  for (auto& [control, enabled] : saved_) control->enabled = enabled;
  saved_.clear();
}

}  // namespace window
