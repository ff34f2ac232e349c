// The window of a run the operator stopped, whether the stop came from the
// "Parar" button, during a transfer or before an update step.
#pragma once

#include "window/controls.h"
#include "window/run_window.h"

namespace window {

// The controls of a stopped run: the progress bar and its percentage at zero, "Cancelado pelo Usuário",
// the start, close and save buttons usable again and the cancel button not.
void showStoppedByOperator(Controls& controls);

// `showStoppedByOperator`, then the elapsed time and the window brought to the
// front; shows `notice` once per run before the progress grid takes input again.
void announceStoppedByOperator(const RunWindow& run, const char* notice);

}  // namespace window
