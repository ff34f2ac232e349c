// The last steps before the suite is closed, and the run controls after it:
// a newer installed version asks before going on, the operator's selection is
// taken, the clock starts; then the buttons of a working run show.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "release/step_result.h"
#include "window/deferred_row.h"
#include "window/package_catalogue.h"
#include "window/run_window.h"

namespace update {

// What the start touches: the run's window, the catalogue the operator selects
// from, the rows start-up left for this run (their error entries open the
// run's error list), and the program's terminate request when the operator
// declines an older release.
struct RunStartContext {
  window::RunWindow runWindow;
  window::PackageCatalogue& cdsArquivosAtualizar;
  std::vector<window::DeferredRow>& rowsForNextRun;
  std::function<void()> requestTerminate;
};

class RunStart {
 public:
  explicit RunStart(RunStartContext context) : context_(std::move(context)) {}

  // A newer installed version asks before going on.
  release::StepResult confirmVersion();
  // The operator's selection, then the clock starts.
  void selectAndStart();
  // The buttons of a working run; the rows start-up left have had their turn.
  void showRunControls();

 private:
  RunStartContext context_;
};

}  // namespace update
