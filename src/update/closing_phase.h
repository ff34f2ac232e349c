// The step of an update run that closes the suite before anything is replaced:
// the back-office question, then every suite program ended and remembered, and
// the suite's two services stopped.
#pragma once

#include "release/step_result.h"
#include "window/window_state.h"

namespace update {

class ClosingPhase {
 public:
  explicit ClosingPhase(window::WindowState& state) : state_(state) {}

  // Stop when the operator keeps the back-office program open (nothing closed,
  // no journal row); otherwise GoOn, even when closing failed part way.
  release::StepResult run();

 private:
  [[nodiscard]] bool operatorLetsBackOfficeClose();
  void recordWhatIsClosed();
  void closeProgramsAndServices();

  window::WindowState& state_;
};

}  // namespace update
