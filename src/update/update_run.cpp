#include "update/update_run.h"

#include "release/background_results.h"
#include "release/release_check.h"
#include "update/archiver.h"
#include "update/closing_phase.h"
#include "update/database_update_phase.h"
#include "update/fetch_phase.h"
#include "update/finishing_phase.h"
#include "update/installation_guard.h"
#include "update/package_phase.h"
#include "update/phase_contexts.h"
#include "update/release_trust_step.h"
#include "update/run_preconditions.h"
#include "update/run_start.h"
#include "update/run_texts.h"
#include "update/scripts_archive_phase.h"
#include "window/application_title.h"
#include "window/deferred_row.h"
#include "window/message_boxes.h"
#include "window/run_window.h"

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
  if (startAfresh() == StepResult::Stop) return;
  RunPreconditions preconditions(runPreconditionsContext(state_));
  if (preconditions.checkRemovableDrive() == StepResult::Stop) return;
  if (preconditions.checkSettings() == StepResult::Stop) return;
  // Nothing the release server gives is run or installed before its trust is known.
  const std::optional<release::ReleaseTrust> trust = establishReleaseTrust(releaseTrustContext(state_));
  if (!trust) return;
  if (preconditions.fetchArchiver(*trust) == StepResult::Stop) return;

  release::ReleaseCheck releaseCheck(release::releaseCheckContext(state_));
  if (releaseCheck.consultPortal() == StepResult::Stop) return;
  releaseCheck.prepareCatalogueAndReleasedVersion();
  refuseUnlistedPortalSql(window::runWindow(state_), *trust, releaseCheck.portalSql());

  RunStart start(runStartContext(state_));
  if (start.confirmVersion() == StepResult::Stop) return;
  start.selectAndStart();

  // The suite is closed only once everything the run needs is here.
  Archiver archiver(state_.files, state_.settings, [this] { state_.processMessages(); });
  FetchPhase fetch(fetchContext(state_), archiver, transferWatch_, *trust);
  if (fetch.run() == StepResult::Stop) return;
  if (ClosingPhase(closingContext(state_)).run() == StepResult::Stop) return;
  start.showRunControls();

  if (ScriptsArchivePhase(scriptsArchiveContext(state_), archiver, *trust).beforeDatabaseUpdate() == StepResult::Stop) {
    return;
  }
  if (DatabaseUpdatePhase(databaseUpdateContext(state_)).run() == StepResult::Stop) return;
  installPackages(state_, archiver, fetch.packages(), *trust);
  FinishingPhase(finishingContext(state_)).run();
}

// The window as a new run finds it: the notices gone, the run's tables and
// marks cleared, the rows start-up left for the next run shown again.
StepResult UpdateRun::startAfresh() {
  auto& c = state_.controls;
  auto& f = state_.fields;
  c.PageControl1 = window::Page::TsAndamento;
  f.vCancelar = 0;
  state_.timers.TimerBalao.enabled = false;
  state_.timers.TimerPanelAviso.enabled = false;
  c.img01.visible = false;
  c.PnAvisoClique.visible = false;
  f.JaMostrou = false;
  c.BtnAtualizar.fontColor = window::FontColor::Blue;
  state_.processMessages();
  // The list is this run's from here on: a stop before the suite is closed says why in it too.
  state_.mErros.clear();
  window::addErrorEntries(state_.rowsForNextRun, state_.mErros);

  if (!state_.ConexaoLocal.isOpen()) {
    window::tellStop(window::runWindow(state_), texts::kLocalDatabaseClosed);
    return StepResult::Stop;
  }

  // A run started after the background pre-download keeps what it built.
  if (!release::backgroundResultsKept(f)) {
    f.SegundoPlano = false;
    state_.cdsArquivosAtualizar.clear();
    f.BaixouListaArq = false;
    f.BaixouScripts = false;
  }
  state_.cdsProgramasReAbrir.clear();
  f.ConectadoRemoto = false;
  f.VersaoLiberado.clear();
  c.LbTempo.caption = "00:00";
  state_.TbAndamento.clear();
  // Kept until the run's error list starts, so a run that stops before shows them again.
  for (const auto& row : state_.rowsForNextRun) {
    state_.TbAndamento.addInstant(row.Tipo, row.AcaoExecutada, row.LocalSalvamento, row.Situacao);
  }
  return StepResult::GoOn;
}

}  // namespace update
