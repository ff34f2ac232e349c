// `BtnAtualizarClick`: one update run, a fixed list of phases on the window's
// thread. Each phase lives in a class of its own; this one only walks them.
#pragma once

#include <string>

#include "release/step_result.h"
#include "release/transfer_watch.h"
#include "update/archiver.h"
#include "window/window_state.h"

namespace update {

class UpdateRun {
 public:
  UpdateRun(window::WindowState& state, release::TransferWatch& transferWatch)
      : state_(state), transferWatch_(transferWatch) {}

  // Runs the whole update. A second activation while a run is working starts nothing.
  void BtnAtualizarClick();

 private:
  void runPhases();
  // The window as a new run finds it; stops when the local database is closed.
  release::StepResult startAfresh();
  void leaveWindowUsable();
  void refuse(const std::string& why);

  window::WindowState& state_;
  release::TransferWatch& transferWatch_;
};

}  // namespace update
