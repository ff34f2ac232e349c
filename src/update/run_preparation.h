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

  // The notices stop, the run's tables and marks start afresh.
  release::StepResult reset();
  // Removable-drive mode only: the run must come from a removable drive that carries the scripts.
  release::StepResult checkRemovableDrive();
  // The four settings a run cannot do without.
  release::StepResult checkSettings();
  // "7zG.exe" and "7z.dll" fetched when missing.
  release::StepResult fetchArchiver();
  // A newer installed version asks before going on.
  release::StepResult confirmVersion();
  // The operator's selection, then the clock starts.
  void selectAndStart();
  // The buttons of a working run.
  void showRunControls();

 private:
  release::StepResult fetchArchiverFile(const std::string& name, const std::string& target);
  // The reason of a stop, in its box and in the run's error list.
  void tellStop(const std::string& text);
  release::StepResult stopWithError(const std::string& text);
  // The error entries start-up left for the next run.
  void addDeferredEntries();

  window::WindowState& state_;
};

}  // namespace update
