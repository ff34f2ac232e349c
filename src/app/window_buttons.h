// The window's own buttons: stop the run, close the program, save the journal.
#pragma once

#include "window/window_state.h"

namespace app {

class WindowButtons {
 public:
  explicit WindowButtons(window::WindowState& state) : state_(state) {}

  // "Parar Atualização": asks the running update to stop, without a question.
  void BtnCancelarClick();
  // "Fechar Atualizador": asks, then ends the program; while a run is still
  // unwinding, the end waits until the run has stopped.
  void BtnFecharClick();
  // The floppy-disk button: saves the journal and the error list to a file the operator chooses.
  void BtnSalvarClick();

 private:
  window::WindowState& state_;
};

}  // namespace app
