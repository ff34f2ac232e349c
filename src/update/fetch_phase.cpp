#include "update/fetch_phase.h"

#include "update/cancel_stop.h"
#include "update/fetch_texts.h"
#include "window/message_boxes.h"

namespace update {

namespace t = fetch_texts;
using release::StepResult;

bool installsFromReleaseServer(const window::Controls& controls, const window::Fields& fields) {
  return release::releaseServerSelected(controls) && fields.ConectadoRemoto;
}

StepResult FetchPhase::run() {
  // From the drive the files are local: nothing to fetch.
  if (!release::releaseServerSelected(run_.controls)) return StepResult::GoOn;
  showFetchControls();
  if (ScriptsArchivePhase(context_.scripts, archiver_, trust_).fetchAndExtract() == StepResult::Stop) {
    return StepResult::Stop;
  }
  if (installsFromReleaseServer(run_.controls, run_.fields)) {
    packages_ = PackageFetch(context_.packages, watch_, trust_).run();
  }
  if (window::stopRequested(run_.fields)) {
    cancelStop(run_);
    return StepResult::Stop;
  }
  if (!packages_.failures().empty() && !operatorGoesOnWithout(packages_.failures())) return stopUntouched();
  return StepResult::GoOn;
}

// The run is under way: its clock and its stop buttons show, the grid waits.
void FetchPhase::showFetchControls() {
  auto& c = run_.controls;
  c.GbTempo.visible = true;
  c.GbSelecao.visible = false;
  c.BtnParar.visible = true;
  c.BtnCancelar.enabled = true;
  c.PnGridAndamento.enabled = false;
}

bool FetchPhase::operatorGoesOnWithout(const std::vector<std::string>& failures) {
  std::string question = std::string(t::kFailedStart) + t::kFailedBreak;
  for (const std::string& arquivo : failures) question += arquivo + t::kFailedLine;
  question += std::string(t::kFailedLine) + t::kFailedQuestion;
  return run_.view.showMessage(window::questionBox(question)) != window::Answer::No;
}

// As the back-office question answered No: nothing was closed, the run's
// buttons come back; what failed stays in the error list.
StepResult FetchPhase::stopUntouched() {
  auto& c = run_.controls;
  c.BtnParar.visible = false;
  c.BtnCancelar.enabled = false;
  c.BtnAtualizar.enabled = true;
  c.BtnFechar.enabled = true;
  c.BtnSalvar.enabled = true;
  c.BarraAtual.position = 0;
  run_.step.setStatus(t::kDeclined);
  run_.step.AtualizaTempoCorrido();
  c.PnGridAndamento.enabled = true;
  return StepResult::Stop;
}

}  // namespace update
