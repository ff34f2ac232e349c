#include "update/closing_phase.h"

#include <array>
#include <exception>

#include "journal/journal_row.h"
#include "sysutil/processes.h"
#include "sysutil/services.h"
#include "update/closed_suite_record.h"
#include "update/closing_texts.h"
#include "update/kill_task.h"
#include "update/suite_programs.h"
#include "update/suite_services.h"
#include "window/message_boxes.h"

namespace update {
namespace {

using closing_texts::kBackOfficeOpenQuestion;
using closing_texts::kCannotRecordClosed;
using closing_texts::kClosingLocation;
using closing_texts::kClosingStatus;

}  // namespace

release::StepResult ClosingPhase::run() {
  context_.closingPhaseStarted = true;
  if (!operatorLetsBackOfficeClose()) {
    auto& c = run_.controls;
    c.BtnAtualizar.enabled = true;
    c.BtnFechar.enabled = true;
    c.BtnSalvar.enabled = true;
    step_.AtualizaTempoCorrido();
    c.PnGridAndamento.enabled = true;
    return release::StepResult::Stop;
  }
  closeProgramsAndServices();
  return release::StepResult::GoOn;
}

bool ClosingPhase::operatorLetsBackOfficeClose() {
  const bool backOfficeOpen = sysutil::VerificaAppAberto("Quelix.exe") || sysutil::VerificaAppAberto("Dravon.exe");
  if (!backOfficeOpen) return true;
  return run_.view.showMessage(window::questionBox(kBackOfficeOpenQuestion)) != window::Answer::No;
}

// On disk before anything is closed, so that a start after this run was cut
// off can open again what it closed.
void ClosingPhase::recordWhatIsClosed() {
  ClosedSuite closing{true, {}};
  for (const char* program : kSuitePrograms) {
    if (sysutil::VerificaAppAberto(program)) closing.programs.emplace_back(program);
    context_.input.whileInputHeld();
  }
  if (!recordClosed(step_.files, closing)) step_.mErros.addEntry(kCannotRecordClosed + std::string(kClosedSuiteRecord));
}

void ClosingPhase::closeProgramsAndServices() {
  auto& c = run_.controls;
  c.GbTempo.visible = true;
  c.GbSelecao.visible = false;
  c.BtnParar.visible = true;

  step_.setStatus(kClosingStatus);
  c.PnGridAndamento.enabled = false;
  step_.TbAndamento.open(journal::tipo::fechando, c.LbGeral.caption, kClosingLocation);

  std::string_view result = journal::situacao::Sucesso;
  try {
    // Each program looked up and ended takes Windows a moment: the window
    // repaints between them but acts on nothing, as during the service waits.
    recordWhatIsClosed();
    for (const char* program : kSuitePrograms) {
      KillTask(context_.cdsProgramasReAbrir, program);
      context_.input.whileInputHeld();
    }
    // The service waits repaint the window but act on nothing; the hourglass says it is busy.
    const window::ServiceWaits waits(run_.view, context_.settings, context_.input);
    // A service that is missing or already stopped is no error.
    for (const char* service : kSuiteServices) {
      static_cast<void>(sysutil::PararServico(kLocalMachine, service, waits.settings()));
    }
  } catch (const std::exception&) {
    // What was left of the list stays as it is; the run goes on regardless.
    result = journal::situacao::Falha;
  }
  context_.input.endInputHold();
  step_.TbAndamento.close(result);
}

}  // namespace update
