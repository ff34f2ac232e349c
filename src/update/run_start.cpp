/*
 * Asks about a newer installed version, takes the operator's selection and start time, and later
 * switches the buttons to a working run. It acts through the references held in its context, so
 * changes reach the window directly. showRunControls also discards the start-up rows, so whatever
 * needs them must run earlier.
 */
#include "update/run_start.h"

#include "sysutil/text_helpers.h"
#include "update/run_texts.h"
#include "window/message_boxes.h"

namespace update {

using release::StepResult;

StepResult RunStart::confirmVersion() {
  const window::RunWindow& run = context_.runWindow;
  run.step.setStatus(texts::kWaitingConfirmation);
  const long long installed = run.fields.vVersaoAtual;
  // Equal versions pass without a question: 205 against "205" goes on, 205 against "204" asks.
  const long long released = sysutil::toInteger(run.fields.VersaoLiberado);
  if (installed <= released) return StepResult::GoOn;
  run.step.setStatus(texts::kAlreadyUpToDate);
  // Only an explicit No stops the run and requests termination.
  if (run.view.showMessage(window::questionBox(texts::kContinueAnyway)) == window::Answer::No) {
    run.controls.PnGridAndamento.enabled = true;
    context_.requestTerminate();
    return StepResult::Stop;
  }
  return StepResult::GoOn;
}

void RunStart::selectAndStart() {
  const window::RunWindow& run = context_.runWindow;
  if (run.controls.RbSelecionar.checked) run.view.selectPackages(context_.cdsArquivosAtualizar);
  run.step.setStatus(texts::kStarting);
  run.fields.InicioExecucao = run.step.pump.clock.localNow().timeText();
}

void RunStart::showRunControls() {
  const window::RunWindow& run = context_.runWindow;
  auto& c = run.controls;
  c.BtnAtualizar.enabled = false;
  c.BtnFechar.enabled = false;
  c.BtnSalvar.enabled = false;
  c.BtnCancelar.enabled = true;
  c.BarraAtual.position = 0;
  // The run's error list started with the run, the entries of these rows first;
  // what the fetch and the closing listed since stays.
  context_.rowsForNextRun.clear();
  run.step.AtualizaTempoCorrido();
}

}  // namespace update
