// The last step of an update run: the installed version shown, the suite's
// services started and its closed programs reopened, the terminal's update flags
// cleared, and the result: the program ends after a clean run, or keeps the
// window open on the error list, which is also written to the run log.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "db/connection.h"
#include "window/installation_settings.h"
#include "window/reopen_list.h"
#include "window/run_outcome.h"
#include "window/run_window.h"
#include "window/service_waits.h"
#include "window/settings_row.h"

namespace update {

// What the finishing touches: the run's window; the local database, where the
// settings row is read back for the installed version and the terminal's flags
// are cleared, with the installation's settings (portal parameters of an older
// settings table, the bounds of the service waits); the input held while the
// services start; the programs to reopen; the run's outcome; and the program's
// terminate request after a clean run.
struct FinishingContext {
  window::RunWindow runWindow;
  db::Connection& ConexaoLocal;
  std::optional<window::SettingsRow>& LConfiguracoes;
  const window::InstallationSettings& settings;
  window::HeldInput input;
  window::ReopenList& cdsProgramasReAbrir;
  window::RunOutcome& runOutcome;
  std::function<void()> requestTerminate;
};

class FinishingPhase {
 public:
  explicit FinishingPhase(FinishingContext context) : context_(std::move(context)) {}
  // Holds references into its own members: never copied.
  FinishingPhase(const FinishingPhase&) = delete;
  FinishingPhase& operator=(const FinishingPhase&) = delete;

  void run();

 private:
  void showInstalledVersion();
  void startServices();
  void restoreControls();
  void reopenPrograms();
  void clearTerminalFlags();
  void deleteReleaseMarker();
  void recordResult();

  FinishingContext context_;
  const window::RunWindow& run_{context_.runWindow};
  const window::StepContext& step_{run_.step};
};

}  // namespace update
