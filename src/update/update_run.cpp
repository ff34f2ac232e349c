#include "update/update_run.h"

#include "release/background_results.h"
#include "release/release_check.h"
#include "update/archiver.h"
#include "update/closing_phase.h"
#include "update/database_update_phase.h"
#include "update/finishing_phase.h"
#include "update/installation_guard.h"
#include "update/package_phase.h"
#include "update/phase_contexts.h"
#include "update/run_preparation.h"
#include "update/run_texts.h"
#include "update/scripts_archive_phase.h"
#include "window/application_title.h"
#include "window/message_boxes.h"

namespace update {
namespace {

using release::StepResult;

// Marks the run as working for as long as its handler runs; a close the
// operator confirmed meanwhile takes effect once the run has stopped.
class RunInProgress {
 public:
  explicit RunInProgress(window::WindowState& state) : state_(state) {
    state_.runInProgress = true;
    state_.closingPhaseStarted = false;
    state_.runOutcome = window::RunOutcome::Stopped;
  }
  ~RunInProgress() {
    release::forgetBackgroundResults(state_.fields, state_.cdsArquivosAtualizar);
    state_.runInProgress = false;
    if (state_.endWhenRunStops) state_.requestTerminate();
  }
  RunInProgress(const RunInProgress&) = delete;
  RunInProgress& operator=(const RunInProgress&) = delete;

 private:
  window::WindowState& state_;
};

}  // namespace

void UpdateRun::BtnAtualizarClick() {
  if (state_.runInProgress || state_.backgroundInProgress) return;
  const InstallationGuard guard(state_.files);
  if (!guard.held()) {
    refuse(guard.refusal());
    return;
  }
  RunInProgress working(state_);
  try {
    runPhases();
  } catch (const std::exception& error) {
    // What no phase catches ends the run here, as the platform's error report would show it.
    // The window's own way out must work again: it has no close box.
    leaveWindowUsable();
    state_.show({window::MessageIcon::Error, window::MessageButtons::Ok, window::kApplicationTitle, error.what()});
  }
}

// Nothing of the installation is touched; the window stays as it was.
void UpdateRun::refuse(const std::string& why) {
  state_.mErros.addEntry(why);
  state_.setStatus(why);
  state_.show(window::noticeBox(why));
}

void UpdateRun::leaveWindowUsable() {
  auto& c = state_.controls;
  c.PnGridAndamento.enabled = true;
  c.BtnCancelar.enabled = false;
  c.BtnParar.visible = false;
  c.BtnAtualizar.enabled = true;
  c.BtnSalvar.enabled = true;
  c.BtnFechar.visible = true;
  c.BtnFechar.enabled = true;
}

void UpdateRun::runPhases() {
  RunPreparation preparation(state_);
  if (preparation.reset() == StepResult::Stop) return;
  if (preparation.checkRemovableDrive() == StepResult::Stop) return;
  if (preparation.checkSettings() == StepResult::Stop) return;
  if (preparation.fetchArchiver() == StepResult::Stop) return;

  release::ReleaseCheck releaseCheck(release::releaseCheckContext(state_));
  if (releaseCheck.consultPortal() == StepResult::Stop) return;
  releaseCheck.prepareCatalogueAndReleasedVersion();

  if (preparation.confirmVersion() == StepResult::Stop) return;
  preparation.selectAndStart();
  if (ClosingPhase(closingContext(state_)).run() == StepResult::Stop) return;
  preparation.showRunControls();

  Archiver archiver(state_.files, state_.settings, [this] { state_.processMessages(); });
  if (ScriptsArchivePhase(scriptsArchiveContext(state_), archiver).run() == StepResult::Stop) return;
  if (DatabaseUpdatePhase(databaseUpdateContext(state_)).run() == StepResult::Stop) return;
  installPackages(archiver);
  FinishingPhase(finishingContext(state_)).run();
}

void UpdateRun::installPackages(Archiver& archiver) { update::installPackages(state_, archiver, transferWatch_); }

}  // namespace update
