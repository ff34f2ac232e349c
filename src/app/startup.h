// The window's creation handler `FormCreate`: the whole start-up, in order,
// with its early exits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/window_geometry.h"
#include "window/window_state.h"

namespace app {

// What the single-copy guard found: another copy, or a failure of its own
// (the system's text) that leaves the question open.
struct SingleCopyCheck {
  bool alreadyRunning = false;
  std::string failure;
};

class StartUp {
 public:
  // `alreadyRunning` is `fSys_AppIsRunning(True)` with the guard's failure: asked once, at its step.
  StartUp(window::WindowState& state, std::function<SingleCopyCheck()> alreadyRunning)
      : state_(state), alreadyRunning_(std::move(alreadyRunning)) {}

  void FormCreate(const std::vector<std::string>& arguments, ScreenSize screen);

 private:
  void finishCutOffRun();
  void reopenWhatACutOffRunClosed();
  void setFieldDefaults();
  [[nodiscard]] bool loadInstallationSettings();
  [[nodiscard]] bool readTerminal();
  void readCommandLine(const std::vector<std::string>& arguments);
  void setDatabaseOptionsByRole();
  void fail(const std::string& text);

  window::WindowState& state_;
  std::function<SingleCopyCheck()> alreadyRunning_;
};

}  // namespace app
