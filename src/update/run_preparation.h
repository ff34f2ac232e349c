// The steps of an update run before anything is closed: reset, the local
// database, the removable-drive preconditions, the settings, the archiver, the
// confirmation, the selection and the start; and the run controls after the
// closing phase.
#pragma once

#include <string>

#include "release/step_result.h"
#include "window/window_state.h"

namespace update {

class RunPreparation {
 public:
  explicit RunPreparation(window::WindowState& state) : state_(state) {}

  // Phases 1 to 3: the notices stop, the run's tables and marks start afresh.
  release::StepResult reset();
  // Phase 4, removable-drive mode only.
  release::StepResult checkRemovableDrive();
  // Phase 5: the four settings a run cannot do without.
  release::StepResult checkSettings();
  // Phase 6: "7zG.exe" and "7z.dll" fetched when missing.
  release::StepResult fetchArchiver();
  // Phase 9: a newer installed version asks before going on.
  release::StepResult confirmVersion();
  // Phases 10 and 11: the operator's selection, then the clock starts.
  void selectAndStart();
  // Phase 13: the buttons of a working run.
  void showRunControls();

 private:
  release::StepResult fetchArchiverFile(const std::string& name, const std::string& target);
  release::StepResult stopWithError(const std::string& text);

  window::WindowState& state_;
};

}  // namespace update
