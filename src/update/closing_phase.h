// The step of an update run that closes the suite before anything is replaced:
// the back-office question, then every suite program ended and remembered, and
// the suite's two services stopped.
#pragma once

#include <utility>

#include "release/step_result.h"
#include "window/installation_settings.h"
#include "window/reopen_list.h"
#include "window/run_window.h"
#include "window/service_waits.h"

namespace update {

// What closing the suite touches: the run's window (the controls it hides,
// shows and gives back, the screen for the back-office question and the
// hourglass), the reopen list it fills, the mark that the run got this far, the
// input held while programs are ended and services stopped, and the settings
// that bound the service waits.
struct ClosingContext {
  window::RunWindow runWindow;
  window::ReopenList& cdsProgramasReAbrir;
  bool& closingPhaseStarted;
  window::HeldInput input;
  const window::InstallationSettings& settings;
};

class ClosingPhase {
 public:
  explicit ClosingPhase(ClosingContext context) : context_(std::move(context)) {}
  // Holds references into its own members: never copied.
  ClosingPhase(const ClosingPhase&) = delete;
  ClosingPhase& operator=(const ClosingPhase&) = delete;

  // Stop when the operator keeps the back-office program open (nothing closed,
  // no journal row); otherwise GoOn, even when closing failed part way.
  release::StepResult run();

 private:
  [[nodiscard]] bool operatorLetsBackOfficeClose();
  void recordWhatIsClosed();
  void closeProgramsAndServices();

  ClosingContext context_;
  const window::RunWindow& run_{context_.runWindow};
  const window::StepContext& step_{run_.step};
};

}  // namespace update
