#include "update/cancel_stop.h"

#include <algorithm>

#include "window/operator_stop.h"
#include "window/operator_stop_texts.h"

namespace update {

void cancelStop(window::WindowState& state) {
  using window::operator_stop_texts::kStoppedByOperator;
  state.controls.BtnParar.visible = false;
  // The suite may be closed: the run's error list says why it ends here.
  const auto& lines = state.mErros.lines();
  if (std::find(lines.begin(), lines.end(), kStoppedByOperator) == lines.end()) {
    state.mErros.addEntry(kStoppedByOperator);
  }
  window::announceStoppedByOperator(state, window::operator_stop_texts::kRunCancelledNotice);
}

}  // namespace update
