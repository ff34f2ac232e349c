#include "update/cancel_stop.h"

#include <algorithm>

#include "window/operator_stop.h"
#include "window/operator_stop_texts.h"

namespace update {

void cancelStop(const window::RunWindow& run) {
  using window::operator_stop_texts::kStoppedByOperator;
  run.controls.BtnParar.visible = false;
  // The suite may be closed: the run's error list says why it ends here.
  const auto& lines = run.step.mErros.lines();
  if (std::find(lines.begin(), lines.end(), kStoppedByOperator) == lines.end()) {
    run.step.mErros.addEntry(kStoppedByOperator);
  }
  window::announceStoppedByOperator(run, window::operator_stop_texts::kRunCancelledNotice);
}

}  // namespace update
