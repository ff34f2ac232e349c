// The window's own buttons: stop the run, close the program, save the journal.
#pragma once

#include "window/window_state.h"

namespace app {

class WindowButtons {
 public:
  explicit WindowButtons(window::WindowState& state) : state_(state) {}

  // "Parar Atualização": asks the running update to stop, without a question.
  void BtnCancelarClick();
  // "Fechar Atualizador": asks, then ends the program. Before a run has begun
  // closing the suite's programs the end is immediate and nothing is closed;
  // from then on the run is stopped and the end waits until it has unwound.
  void BtnFecharClick();
  // The operator's stop from outside the window (an interrupt of the
  // unattended mode): as "Parar Atualização" once the run has begun closing the
  // suite's programs; before that nothing was closed yet, and the program ends
  // at once, as a confirmed "Fechar Atualizador" would.
  void operatorStopRequest();
  // The floppy-disk button: saves the journal and the error list to a file the
  // operator chooses; an existing file only when the operator says so, and
  // never one of the updater's own files. True when the file was written.
  bool BtnSalvarClick();

 private:
  window::WindowState& state_;
};

}  // namespace app
