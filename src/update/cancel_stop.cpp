#include "update/cancel_stop.h"

#include "window/operator_stop.h"
#include "window/operator_stop_texts.h"

namespace update {

void cancelStop(window::WindowState& state) {
  state.controls.BtnParar.visible = false;
  window::announceStoppedByOperator(state, window::operator_stop_texts::kRunCancelledNotice);
}

}  // namespace update
