// The last step of an update run: the installed version shown, the suite's
// services started and its closed programs reopened, the terminal's update flags
// cleared, and the result: the program ends after a clean run, or keeps the
// window open on the error list, which is also written to the run log.
#pragma once

#include <string>

#include "window/window_state.h"

namespace update {

class FinishingPhase {
 public:
  explicit FinishingPhase(window::WindowState& state) : state_(state) {}

  void run();

 private:
  void showInstalledVersion();
  void startServices();
  void restoreControls();
  void reopenPrograms();
  void clearTerminalFlags();
  void deleteReleaseMarker();
  void recordResult();

  window::WindowState& state_;
};

}  // namespace update
