// The cancel stop of an update run: where the run tests the stop flag before a
// step (the scripts archive, each numbered script), a set flag ends the run here.
#pragma once

#include "window/run_window.h"

namespace update {

// Restores the buttons, shows "CANCELADO pelo Usuário !" once per run and
// leaves the programs and services as the run left them.
void cancelStop(const window::RunWindow& run);

}  // namespace update
